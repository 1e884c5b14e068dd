/*
 * Fills the shipped treatment plan letter from small JSON records and reads the resulting XML
 * back: tables, paragraph texts, styles and ticked boxes. Most tests go through filledPlan, which
 * gives a null document when the build makes no templates, and then skip themselves. The row
 * amounts and the rule that matches an option to a box label are also tested directly, without a
 * document. The last test fills a bare document instead, to see which missing table is reported.
 */
#include "forms/treatment_plan.hpp"

#include "engine/error.hpp"
#include "engine/template_filler.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using engine::TemplateFiller;
using Json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The shipped layout filled with `record`; null when this build makes no templates.
engine::XmlDocument filledPlan(const Json& record) {
    // Starts from the layout and calls the plan's own fill directly, so a failure here points at
    // the fill and not at the steps around it.
    const std::string layout = testing::shippedLayout("treatment_plan");
    if (layout.empty()) return nullptr;
    engine::XmlDocument content = testing::packageContent(layout);
    // The filler edits the tree behind the raw pointer, so the returned document already carries
    // every change. The document is declared first and so outlives the filler.
    TemplateFiller filler(content.get());
    treatment_plan::fillTreatmentPlan(filler, record);
    return content;
}

// Gives null when there is no such table. The name goes into the query between single quotes, so
// it must not contain one.
xmlNode* tableNamed(xmlDoc* document, const std::string& name) {
    return engine::xpathFirst(document, "//table:table[@table:name='" + name + "']");
}

// Every row of the table, its repeated header rows first.
std::vector<xmlNode*> allRows(xmlNode* table) {
    // Header rows sit inside a wrapper element, so a search for direct child rows would miss them.
    // Both paths are relative to the table, which is why it is passed as the context node.
    return engine::xpathAll(table->doc, "table:table-header-rows/table:table-row | table:table-row", table);
}

// The printed texts of a table, header and total rows included, so row 0 is the header and the
// first body row is row 1.
Rows cellTexts(xmlNode* table) {
    Rows rows;
    for (xmlNode* row : allRows(table)) {
        rows.emplace_back();
        for (xmlNode* cell : TemplateFiller::cellsOf(row)) rows.back().push_back(engine::characterData(cell));
    }
    return rows;
}

// Has the same shape as cellTexts, but each entry joins the cell's style and the style of its
// first paragraph, as in "TxCellAlt/FieldValueRight".
Rows cellStyles(xmlNode* table) {
    Rows rows;
    for (xmlNode* row : allRows(table)) {
        rows.emplace_back();
        for (xmlNode* cell : TemplateFiller::cellsOf(row))
            rows.back().push_back(engine::attribute(cell, "table", "style-name") + "/" +
                                  engine::attribute(TemplateFiller::firstParagraph(cell), "text", "style-name"));
    }
    return rows;
}

std::string paragraphAfter(xmlDoc* document, const std::string& style, std::size_t index = 0) {
    const auto found = engine::xpathAll(document, "//office:text/text:p[@text:style-name='" + style + "']");
    return index < found.size() ? engine::characterData(found[index]) : "<none>";
}

// An untouched row: numbers are null and texts are empty. Cases build on it so that they name just
// the fields they care about.
const Json ROW = {{"appt", nullptr}, {"tooth", ""},          {"code", ""},        {"description", ""},
                  {"fee", nullptr},  {"insurance", nullptr}, {"patient", nullptr}};

// Works on a copy, so ROW stays blank for the next caller. A changed value replaces the blank one
// and keeps its place in the row.
Json row(const Json& changes) {
    Json result = ROW;
    for (const auto& [key, value] : changes.items()) result[key] = value;
    return result;
}

// A macro, because GTEST_SKIP returns from the function it is written in; inside a helper it would
// leave the helper and the test would go on with a null document. Used within a loop, it ends the
// whole test.
#define SKIP_WITHOUT_TEMPLATE(document) \
    if (!(document)) GTEST_SKIP() << "this build makes no templates"

// One treatment row and the three amounts that must come out of it.
struct AmountCase {
    const char* name;
    Json row;
    double fee;
    double insurance;
    double patient;
};

// googletest finds this overload by its name and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const AmountCase& amountCase, std::ostream* out) { *out << amountCase.name; }

class RowAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(RowAmounts, WorkOutThePatientPortionOnlyWhenItIsBlank) {
    const AmountCase& amountCase = GetParam();
    // The result type is written with its namespace because the fixture class above has the same
    // name.
    const treatment_plan::RowAmounts amounts = treatment_plan::rowAmounts(amountCase.row);
    EXPECT_DOUBLE_EQ(amounts.fee, amountCase.fee);
    EXPECT_DOUBLE_EQ(amounts.insurance, amountCase.insurance);
    EXPECT_DOUBLE_EQ(amounts.patient, amountCase.patient);
}

// A blank portion is the fee less the insurance, held at zero: 500 - 400 = 100, but 300 - 500
// gives 0. An entered portion wins even when the sum disagrees, as 50 does against 300 - 100 =
// 200, and an entered 0 is a value, not a blank. Empty text does count as blank, so a fee of 80 is
// owed in full. Money text loses its sign and separators: "$1,234.5" less "34.50" is 1200.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowAmounts,
    ::testing::Values(
        AmountCase{"fee_less_insurance", row({{"fee", 500}, {"insurance", 400}}), 500, 400, 100},
        AmountCase{"never_below_zero", row({{"fee", 300}, {"insurance", 500}}), 300, 500, 0},
        AmountCase{"an_entered_portion_stays", row({{"fee", 300}, {"insurance", 100}, {"patient", 50}}), 300, 100, 50},
        AmountCase{"an_entered_zero_stays_zero", row({{"fee", 300}, {"insurance", 100}, {"patient", 0}}), 300, 100, 0},
        AmountCase{"empty_text_counts_as_blank", row({{"fee", 80}, {"patient", ""}}), 80, 0, 80},
        AmountCase{"missing_amounts_are_zero", Json::object(), 0, 0, 0},
        AmountCase{"money_text_reads_as_its_amount", row({{"fee", "$1,234.5"}, {"insurance", "34.50"}}), 1234.5, 34.5,
                   1200}),
    [](const ::testing::TestParamInfo<AmountCase>& info) { return std::string(info.param.name); });

TEST(TreatmentPlanFill, WritesEachTreatmentRowAndTheTotals) {
    // The rows cover the three ways to a portion: worked out (100 - 80 = 20), typed over (50 in
    // place of 100.50) and held at zero (1000 - 1200). The last one has no appointment, so its
    // Phase cell stays blank.
    const Json record = {{"treatment",
                          {row({{"appt", 1},
                                {"tooth", "46"},
                                {"code", "23112"},
                                {"description", "Filling"},
                                {"fee", 100},
                                {"insurance", 80}}),
                           row({{"appt", 1},
                                {"tooth", "16"},
                                {"code", "27201"},
                                {"description", "Crown"},
                                {"fee", 200.5},
                                {"insurance", 100},
                                {"patient", 50}}),
                           row({{"code", "71101"}, {"fee", 1000}, {"insurance", 1200}})}}};
    const engine::XmlDocument document = filledPlan(record);
    SKIP_WITHOUT_TEMPLATE(document);
    xmlNode* table = tableNamed(document.get(), "TreatmentPlan");
    // The total row adds up each column as it is shown: 80 + 100 + 1200 = 1380 for insurance and
    // 20 + 50 + 0 = 70 for the patient.
    EXPECT_EQ(cellTexts(table),
              (Rows{{"Tooth", "Code", "Procedure", "Fee", "Insurance Est.", "Patient Portion", "Phase"},
                    {"46", "23112", "Filling", "$100.00", "$80.00", "$20.00", "1"},
                    {"16", "27201", "Crown", "$200.50", "$100.00", "$50.00", "1"},
                    {"", "71101", "", "$1,000.00", "$1,200.00", "$0.00", ""},
                    {"", "", "TOTAL", "$1,300.50", "$1,380.00", "$70.00", ""}}));
    // Paragraph styles of the seven columns of a body row; the three money columns use the
    // right-hand variant.
    const std::vector<std::string> body = {"FieldValue",      "FieldValue",      "FieldValue", "FieldValueRight",
                                           "FieldValueRight", "FieldValueRight", "FieldValue"};
    // Builds the expected styles of a full row, as the cell style is the same across the row while
    // the paragraph style depends on the column.
    auto styled = [&](const std::string& cell) {
        std::vector<std::string> styles;
        for (const std::string& paragraph : body) styles.push_back(cell + "/" + paragraph);
        return styles;
    };
    const Rows styles = cellStyles(table);
    // Header, three treatments and the total. It is asserted because the checks below index into
    // these rows.
    ASSERT_EQ(styles.size(), 5u);
    EXPECT_EQ(styles[1], styled("TxCellAlt"));
    EXPECT_EQ(styles[2], styled("TxCell"));
    EXPECT_EQ(styles[3], styled("TxCellAlt"));
    EXPECT_EQ(styles[4][3], "TxCellTotal/FieldValueRight");
    // The header row repeats on every page; the summary adds up although the last row's insurance
    // exceeds its fee and the crown's portion was typed over.
    EXPECT_EQ(engine::xpathAll(document.get(), "table:table-header-rows/table:table-row", table).size(), 1u);
    // Coverage here is the cost less the patient's portion, 1300.50 - 70.00 = 1230.50, and not the
    // 1380.00 of the insurance column. Taking that column would give a summary that does not add
    // up.
    EXPECT_EQ(cellTexts(tableNamed(document.get(), "FinancialSummary")),
              (Rows{{"Total Treatment Cost", "$1,300.50"},
                    {"Less: Estimated Insurance Coverage", "($1,230.50)"},
                    {"Estimated Patient Portion", "$70.00"}}));
}

TEST(TreatmentPlanFill, RowsAlternateFromTheFirst) {
    Json treatment = Json::array();
    // Five rows, so the pattern has to hold beyond the first pair and the total must keep its own
    // style after an odd count.
    for (int index = 0; index < 5; ++index) treatment.push_back(row({{"fee", 10}}));
    const engine::XmlDocument document = filledPlan({{"treatment", treatment}});
    SKIP_WITHOUT_TEMPLATE(document);
    Texts firstCells;
    // Keeps the part before the slash, the cell style, of the first cell in each row; the
    // paragraph style is of no interest here.
    for (const auto& styles : cellStyles(tableNamed(document.get(), "TreatmentPlan")))
        firstCells.push_back(styles.front().substr(0, styles.front().find('/')));
    EXPECT_EQ(firstCells,
              (Texts{"TxHeadCell", "TxCellAlt", "TxCell", "TxCellAlt", "TxCell", "TxCellAlt", "TxCellTotal"}));
}

TEST(TreatmentPlanFill, WithoutTreatmentKeepsHeaderAndZeroTotals) {
    // No treatment key, an empty list and a text where a list belongs must all give the same
    // letter.
    for (const Json& record : {Json::object(), Json{{"treatment", Json::array()}}, Json{{"treatment", "none"}}}) {
        const engine::XmlDocument document = filledPlan(record);
        SKIP_WITHOUT_TEMPLATE(document);
        // Exactly two rows: a body row left over from the template would show up here as a third.
        EXPECT_EQ(cellTexts(tableNamed(document.get(), "TreatmentPlan")),
                  (Rows{{"Tooth", "Code", "Procedure", "Fee", "Insurance Est.", "Patient Portion", "Phase"},
                        {"", "", "TOTAL", "$0.00", "$0.00", "$0.00", ""}}))
            << record.dump();
        // The brackets around the coverage belong to the line itself, so they stay around a zero.
        EXPECT_EQ(cellTexts(tableNamed(document.get(), "FinancialSummary")),
                  (Rows{{"Total Treatment Cost", "$0.00"},
                        {"Less: Estimated Insurance Coverage", "($0.00)"},
                        {"Estimated Patient Portion", "$0.00"}}));
    }
}

TEST(TreatmentPlanFill, MoneyNeverReadsMinusZero) {
    // Each amount is below zero by less than half a cent. Printed with two decimals as it stands,
    // -0.004 would come out as a negative zero, so the sign has to go once the amount rounds to
    // nothing.
    const engine::XmlDocument document =
        filledPlan({{"treatment", {row({{"fee", -0.004}, {"insurance", -0.001}, {"patient", -0.002}})}}});
    SKIP_WITHOUT_TEMPLATE(document);
    EXPECT_EQ(cellTexts(tableNamed(document.get(), "TreatmentPlan"))[1],
              (Texts{"", "", "", "$0.00", "$0.00", "$0.00", ""}));
    // The summary is worked out from its own sums, so it needs the same check as the rows.
    EXPECT_EQ(cellTexts(tableNamed(document.get(), "FinancialSummary"))[1][1], "($0.00)");
}

TEST(TreatmentPlanFill, FindingsTakeOneRowEach) {
    // This first fill also decides whether the build has templates, which is why the second one
    // below is not checked again.
    const engine::XmlDocument none = filledPlan({{"findings", Json::array()}});
    SKIP_WITHOUT_TEMPLATE(none);
    // Without findings the box keeps only its hint, a comment that never prints.
    EXPECT_NE(engine::xpathFirst(none.get(), "//table:table[@table:name='Findings']//office:annotation"), nullptr);

    const engine::XmlDocument three =
        filledPlan({{"findings", {" Decay on 46 ", "Cracked cusp on 26", "Gum inflammation"}}});
    xmlNode* table = tableNamed(three.get(), "Findings");
    Texts written;
    // Goes through every row of the box, so a row too many or too few changes the list that is
    // compared.
    for (xmlNode* tableRow : TemplateFiller::rowsOf(table)) {
        xmlNode* paragraph = TemplateFiller::firstParagraph(TemplateFiller::cellsOf(tableRow).front());
        EXPECT_EQ(engine::attribute(paragraph, "text", "style-name"), "FieldValue");
        written.push_back(engine::characterData(paragraph));
    }
    // The spaces around the first finding are gone, and the findings keep the order of the record.
    EXPECT_EQ(written, (Texts{"Decay on 46", "Cracked cusp on 26", "Gum inflammation"}));
}

// A letter that may be mailed keeps the city and postal code of a three-line address.
TEST(TreatmentPlanFill, AddressBlockKeepsEveryAddressLine) {
    const engine::XmlDocument document = filledPlan(
        {{"patient", {{"name", "Ann Lee"}, {"address", {"45 Rue Saint-Paul", "Apt 3", "Ottawa ON K1N 5T4"}}}}});
    SKIP_WITHOUT_TEMPLATE(document);
    // The block has one paragraph for the name, one for the first address line and one for all
    // that follows. The second and third lines therefore share a paragraph, joined by a comma, so
    // that neither is lost.
    EXPECT_EQ(paragraphAfter(document.get(), "LetterAddr", 0), "Ann Lee");
    EXPECT_EQ(paragraphAfter(document.get(), "LetterAddr", 1), "45 Rue Saint-Paul");
    EXPECT_EQ(paragraphAfter(document.get(), "LetterAddr", 2), "Apt 3, Ottawa ON K1N 5T4");
}

// The letter says what the user wrote, as its printout does: subject, salutation, the closing
// paragraph above "Sincerely," and the payment arrangement after its boxes.
TEST(TreatmentPlanFill, WritesTheLettersOwnWords) {
    struct Case {
        Json record;
        Texts expected;
    };
    // The expected texts are, in order, the subject line, the salutation, the closing with
    // "Sincerely," after a bar, and whatever follows the payment boxes. The first case sets all
    // four, and the salutation is trimmed and given its comma. In the second, a blank, empty or
    // null value falls back to the standard wording or adds nothing, so the text after the boxes
    // is the next heading, "Important Information".
    const Case cases[] = {
        {{{"patient", {{"name", "Ann Lee"}}},
          {"subject", "Your new plan"},
          {"salutation", " Hello Ann "},
          {"closing", "Call us any time."},
          {"payment_arrangement", "Half now, half at the last visit."}},
         {"RE: Your new plan", "Hello Ann,", "Call us any time.|Sincerely,", "Half now, half at the last visit."}},
        {{{"patient", {{"name", "Ann Lee"}}}, {"subject", " "}, {"salutation", ""}, {"closing", nullptr}},
         {"RE: Your Personalized Treatment Plan", "Dear Ann Lee,", "|Sincerely,", "Important Information"}},
    };
    for (const Case& letterCase : cases) {
        const engine::XmlDocument document = filledPlan(letterCase.record);
        SKIP_WITHOUT_TEMPLATE(document);
        xmlNode* sincerely = engine::xpathFirst(document.get(), "//text:p[@text:style-name='Closing']");
        ASSERT_NE(sincerely, nullptr);
        // Steps over the white space between elements, which the tree may hold as text nodes.
        xmlNode* before = xmlPreviousElementSibling(sincerely);
        // Just a body paragraph counts as the user's closing. With any other style before it, no
        // closing was written, and the part before the bar stays empty.
        const std::string closing = engine::attribute(before, "text", "style-name") == "BodyPara"
                                        ? engine::characterData(before)
                                        : std::string();
        xmlNode* arrangement = engine::xpathFirst(document.get(), "//text:p[starts-with(., 'Payment arrangement:')]");
        xmlNode* afterBoxes = arrangement;
        // Walks from the prompt over its check lines and stops at the last of them. The element
        // after that is the user's own text if there is one, otherwise the next part of the
        // letter.
        while (xmlNextElementSibling(afterBoxes) &&
               engine::attribute(xmlNextElementSibling(afterBoxes), "text", "style-name") == "Checkline")
            afterBoxes = xmlNextElementSibling(afterBoxes);
        // The salutation is the first body paragraph of the letter, hence the default index.
        EXPECT_EQ((Texts{paragraphAfter(document.get(), "Subject"), paragraphAfter(document.get(), "BodyPara"),
                         closing + "|" + engine::characterData(sincerely),
                         engine::characterData(xmlNextElementSibling(afterBoxes))}),
                  letterCase.expected)
            << letterCase.record.dump();
    }
}

TEST(TreatmentPlanFill, DateAndEstimateLinesLoseTheirBlanks) {
    struct Case {
        Json record;
        Texts lines;
    };
    // With nothing to write, the prompt stays with the single space after its colon, and the line
    // to be filled in by hand disappears.
    const Case cases[] = {
        {{{"date", "2024-03-05"}, {"duration", "About 10 weeks"}, {"appointment_count", 4}},
         {"Date: March 5, 2024", "Estimated treatment duration: About 10 weeks",
          "Estimated number of appointments: 4"}},
        {{{"date", nullptr}, {"duration", nullptr}, {"appointment_count", nullptr}},
         {"Date: ", "Estimated treatment duration: ", "Estimated number of appointments: "}},
    };
    for (const Case& lineCase : cases) {
        const engine::XmlDocument document = filledPlan(lineCase.record);
        SKIP_WITHOUT_TEMPLATE(document);
        Texts lines = {paragraphAfter(document.get(), "LetterDate")};
        for (xmlNode* paragraph :
             engine::xpathAll(document.get(), "//office:text/text:p[@text:style-name='BodyPara']")) {
            const std::string text = engine::characterData(paragraph);
            // The two estimate lines share their style with ordinary paragraphs, so they are told
            // apart by how they begin. They are collected in document order, duration before
            // appointments.
            if (text.starts_with("Estimated")) {
                lines.push_back(text);
                // A span left in the line would mean that part of the template's own content is
                // still there beside the value.
                EXPECT_EQ(engine::xpathFirst(document.get(), "text:span", paragraph), nullptr) << text;
            }
        }
        EXPECT_EQ(lines, lineCase.lines) << lineCase.record.dump();
    }
}

// Each option the form offers ticks exactly its own box, never an acknowledgement or a payment
// arrangement box.
TEST(TreatmentPlanTicks, EveryShippedOptionTicksOnlyItsOwnBox) {
    const Json& options = treatment_plan::catalogue();
    // The box names below are worked out from positions, so the counts must hold first. One more
    // approach would shift the number of every payment box.
    ASSERT_EQ(options["approaches"].size(), 4u);
    ASSERT_EQ(options["payment_methods"].size(), 5u);
    std::vector<std::pair<Json, std::string>> cases;
    // Approaches own the first four boxes: index 0 is cb1 and index 3 is cb4.
    for (std::size_t index = 0; index < 4; ++index)
        cases.push_back({{{"approach", options["approaches"][index]}}, "cb" + std::to_string(index + 1)});
    // Payment methods come straight after them: index 0 is cb5 and index 4 is cb9.
    for (std::size_t index = 0; index < 5; ++index)
        cases.push_back({{{"payment_methods", {options["payment_methods"][index]}}}, "cb" + std::to_string(index + 5)});
    for (const auto& [record, box] : cases) {
        const engine::XmlDocument document = filledPlan(record);
        SKIP_WITHOUT_TEMPLATE(document);
        // Compares the complete list of ticked boxes, so a second tick fails just as a missing one
        // does.
        EXPECT_EQ(testing::tickedNames(document.get()), Texts{box}) << record.dump();
    }
}

TEST(TreatmentPlanTicks, ApproachAndMethodsTickTogether) {
    const engine::XmlDocument document =
        filledPlan({{"approach", "Phased over multiple appointments"}, {"payment_methods", {"Debit", "Cheque"}}});
    SKIP_WITHOUT_TEMPLATE(document);
    // The phased approach is cb2, and Debit and Cheque are the second and fifth methods, cb6 and
    // cb9. Ticking one group must not clear the other.
    EXPECT_EQ(testing::tickedNames(document.get()), (Texts{"cb2", "cb6", "cb9"}));
    xmlNode* ticked = engine::xpathFirst(document.get(), "//form:checkbox[@form:name='cb2']");
    // The tick has to be stored in the state attribute of the box itself.
    EXPECT_EQ(engine::attribute(ticked, "form", "state"), "checked");
}

TEST(TreatmentPlanTicks, MatchRule) {
    struct Case {
        const char* option;
        const char* label;
        bool ticks;
    };
    // Letter case and surrounding spaces do not matter, and that includes accented letters such as
    // É. The texts need not be equal either: a label may go on after the option, and "Phased over
    // multiple ways" still finds its box although the last word differs. An empty or blank option
    // ticks nothing, not even an empty label.
    const Case cases[] = {
        {"Cash", "cash", true},
        {"  debit ", "Debit", true},
        {"Phased over multiple appointments", "Phased over multiple appointments (see schedule below)", true},
        {"Phased over multiple ways", "Phased over multiple appointments (see schedule below)", true},
        {"Credit", "Credit card (Visa / Mastercard / Amex)", true},
        {"Écheque", "écheque", true},
        {"Cheque", "Cash", false},
        {"", "", false},
        {"   ", "Cash", false},
        {"Full payment", "Cash", false},
    };
    for (const Case& matchCase : cases)
        EXPECT_EQ(treatment_plan::ticksBox(matchCase.option, matchCase.label), matchCase.ticks)
            << matchCase.option << " / " << matchCase.label;
}

TEST(TreatmentPlanTicks, EmptyOptionsTickNothing) {
    // An empty approach and a list with an empty and a null entry: a value that names no option
    // must be passed over, not matched to some box.
    const engine::XmlDocument document = filledPlan({{"approach", ""}, {"payment_methods", {"", nullptr}}});
    SKIP_WITHOUT_TEMPLATE(document);
    EXPECT_EQ(testing::tickedNames(document.get()), Texts{});
}

TEST(TreatmentPlanFill, MissingTablesAreNamed) {
    struct Case {
        Json record;
        const char* error;
    };
    // The second record shows the order of work: with findings present, their table is missed
    // before the treatment table is looked for. Without findings that table is not required, so
    // the first error is about TreatmentPlan.
    const Case cases[] = {
        {Json::object(), "table not found: TreatmentPlan"},
        {{{"findings", {"Decay"}}}, "table not found: Findings"},
    };
    for (const Case& tableCase : cases) {
        // A valid document with a date line and no tables at all.
        engine::XmlDocument document =
            engine::parseXml(engine::testing::contentDocument("<text:p>Date: ____</text:p>"));
        TemplateFiller filler(document.get());
        try {
            treatment_plan::fillTreatmentPlan(filler, tableCase.record);
            // Reached when the fill returns normally; without it a fill that ignored the missing
            // table would pass unnoticed.
            ADD_FAILURE() << "no error for " << tableCase.record.dump();
        } catch (const engine::EngineError& error) {
            // Compares the characters of the message; comparing the two pointers would say nothing
            // about the text.
            EXPECT_STREQ(error.what(), tableCase.error);
        }
    }
}

}
}
