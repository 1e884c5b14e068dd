/*
 * Turns the treatment plan letter template into a finished letter by editing its XML tree in
 * place, driven by the record's JSON. fillTreatmentPlan runs the steps: paragraphs are found by
 * their opening words, tables by name and checkboxes by label. fillTreatmentRows must run before
 * the financial summary, because the sums it returns are what the summary shows. Row amounts come
 * from rowAmounts, and the options to tick from tickOptions and ticksBox, which are callable
 * without a template.
 */
#include "forms/treatment_plan.hpp"

#include "engine/error.hpp"
#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"
#include "forms/data/treatment_plan_json.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"
#include "forms/letter.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessaline::forms::treatment_plan {

namespace {

using engine::TemplateFiller;

// Counted in characters, not bytes: ticksBox cuts the decoded UTF-32 text, so an accented letter
// counts once and is never split.
constexpr std::size_t matchedPrefixLength = 20;

// Lower case for ASCII and the Latin-1 capitals, so "É" matches "é" as it does on the page.
std::u32string lowerCase(std::string_view text) {
    std::u32string characters = engine::decodeUtf8(text);
    for (char32_t& character : characters) {
        // In both ranges the small letter lies 32 above its capital, as 0xC9 (É) and 0xE9 (é) do.
        // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
        if ((character >= U'A' && character <= U'Z') || (character >= 0xC0 && character <= 0xDE && character != 0xD7))
            character += 32;
    }
    return characters;
}

// Only null and the empty string count as not given. A patient portion of 0 is therefore a real
// amount and is not replaced by a computed one.
bool isGiven(const Json& value) { return !value.is_null() && !(value.is_string() && value.get<std::string>().empty()); }

// The paragraphs whose text starts with a fixed lead-in get the lead-in and the value as plain text.
void fillLeadInLines(TemplateFiller& filler, const Json& engineData) {
    const std::array<std::pair<std::string, std::string>, 3> lines = {{
        {"Date:", engine::longDate(member(engineData, "date"))},
        {"Estimated treatment duration:", engine::valueText(member(engineData, "duration"))},
        {"Estimated number of appointments:", engine::valueText(member(engineData, "appointment_count"))},
    }};
    for (xmlNode* paragraph : filler.paragraphs()) {
        const std::string text = engine::characterData(paragraph);
        for (const auto& [leadIn, value] : lines) {
            // The whole paragraph is rewritten, so whatever the template had after the lead-in
            // goes. With an empty value the lead-in and a space remain.
            if (text.starts_with(leadIn)) {
                TemplateFiller::setParagraphText(paragraph, leadIn + " " + value);
                break;
            }
        }
    }
}

// A copy of `row` placed just before `anchor` in `table`, using the namespaces already in scope.
xmlNode* copyRowBefore(xmlNode* table, xmlNode* row, xmlNode* anchor) {
    xmlNode* copy = nullptr;
    // The clone is deep, so the row's cells and paragraphs come with it. The table is passed only
    // as the future parent: the copy belongs to no tree until it is linked in below.
    if (xmlDOMWrapCloneNode(nullptr, table->doc, row, &copy, table->doc, table, 1, 0) != 0 || !copy)
        throw engine::EngineError("table " + engine::attribute(table, "table", "name") + " could not be copied");
    // Without an anchor the copy becomes the table's last child, which is what fillFindings needs
    // when the row it copies has nothing after it.
    return anchor ? xmlAddPrevSibling(anchor, copy) : xmlAddChild(table, copy);
}

// One row per finding: the instruction row takes the first, copies of it the rest.
void fillFindings(TemplateFiller& filler, const Json& engineData) {
    const std::vector<std::string> findings = texts(member(engineData, "findings"));
    // Without findings the table stays as the template has it, instruction row included.
    if (findings.empty()) return;
    xmlNode* table = filler.table("Findings");
    const auto rows = TemplateFiller::rowsOf(table);
    if (rows.empty()) throw engine::EngineError("table Findings has no row for the findings");
    xmlNode* written = rows.back();
    auto writeFinding = [](xmlNode* row, const std::string& finding) {
        const auto cells = TemplateFiller::cellsOf(row);
        if (!cells.empty()) TemplateFiller::setCell(cells.front(), engine::trimWhitespace(finding), "FieldValue");
    };
    writeFinding(written, findings.front());
    // Each copy goes right after the row written last, which keeps the findings in their order:
    // three findings fill the table's last row and two copies below it. A copy starts out with the
    // previous finding's text, which writeFinding then replaces.
    for (std::size_t index = 1; index < findings.size(); ++index) {
        xmlNode* copy = copyRowBefore(table, written, written->next);
        writeFinding(copy, findings[index]);
        written = copy;
    }
}

// A money cell of the total row: its paragraph style says so by name in the built-in template, by
// its alignment once an office suite has renamed it.
bool isRightAligned(xmlNode* paragraph) {
    const std::string style = engine::attribute(paragraph, "text", "style-name");
    if (style.find("Right") != std::string::npos) return true;
    // An office suite may give the paragraph a generated style name, so the alignment is read from
    // that style's definition. A style that isn't found, or has no paragraph properties, counts as
    // not right aligned.
    xmlNode* definition = TemplateFiller::automaticStyle(paragraph->doc, style);
    xmlNode* properties =
        definition ? engine::xpathFirst(paragraph->doc, "style:paragraph-properties", definition) : nullptr;
    const std::string alignment = properties ? engine::attribute(properties, "fo", "text-align") : std::string();
    return alignment == "end" || alignment == "right";
}

// Relies on the template's row order: header first, then the row to copy, and the total row last.
// Returns the sums so that the summary uses the same figures as this table.
RowAmounts fillTreatmentRows(TemplateFiller& filler, const Json& engineData) {
    xmlNode* table = filler.table("TreatmentPlan");
    const auto rows = TemplateFiller::rowsOf(table);
    if (rows.size() < 3) throw engine::EngineError("table TreatmentPlan has no row to copy for the treatment");
    xmlNode* totalRow = rows.back();
    xmlNode* prototype = rows[1];
    // Drops the sample rows between the prototype and the total row: of five rows, those at index
    // 2 and 3 go. Unlinking comes first because xmlFreeNode does not detach a node from its
    // siblings. The freed pointers stay in `rows`, so it must not be read after this loop.
    for (std::size_t index = 2; index + 1 < rows.size(); ++index) {
        xmlUnlinkNode(rows[index]);
        xmlFreeNode(rows[index]);
    }

    RowAmounts totals;
    const Json& treatment = member(engineData, "treatment");
    // A treatment that is missing or not a list gives no rows: the header and the total row
    // remain, and the sums stay 0.
    const std::size_t count = treatment.is_array() ? treatment.size() : 0;
    for (std::size_t index = 0; index < count; ++index) {
        const Json& row = treatment[index];
        const RowAmounts amounts = rowAmounts(row);
        totals.fee += amounts.fee;
        totals.insurance += amounts.insurance;
        totals.patient += amounts.patient;

        // Inserting before the total row each time keeps the treatments in the record's order and
        // the total at the bottom.
        xmlNode* copy = copyRowBefore(table, prototype, totalRow);
        const auto cells = TemplateFiller::cellsOf(copy);
        const std::string_view band = index % 2 == 0 ? "TxCellAlt" : "TxCell";
        // Shading alternates, starting with TxCellAlt on the first treatment. When the document
        // lacks the style, the cells keep the one copied from the prototype rather than point to a
        // style that doesn't exist.
        if (TemplateFiller::automaticStyle(filler.document(), band))
            for (xmlNode* cell : cells) engine::setAttribute(cell, "table", "style-name", band);
        const std::array<std::pair<std::string, std::string_view>, 7> values = {{
            {engine::valueText(member(row, "tooth")), "FieldValue"},
            {engine::valueText(member(row, "code")), "FieldValue"},
            {engine::valueText(member(row, "description")), "FieldValue"},
            {engine::moneyText(amounts.fee), "FieldValueRight"},
            {engine::moneyText(amounts.insurance), "FieldValueRight"},
            {engine::moneyText(amounts.patient), "FieldValueRight"},
            {engine::valueText(member(row, "appt")), "FieldValue"},
        }};
        // The values follow the table's column order. The double bound lets a template with fewer
        // columns drop the last values, and leaves extra cells as copied.
        for (std::size_t column = 0; column < values.size() && column < cells.size(); ++column)
            TemplateFiller::setCell(cells[column], values[column].first, values[column].second);
    }
    // The prototype can go only now, since every treatment row was cloned from it.
    xmlUnlinkNode(prototype);
    xmlFreeNode(prototype);

    const std::array<std::string, 3> sums = {engine::moneyText(totals.fee), engine::moneyText(totals.insurance),
                                             engine::moneyText(totals.patient)};
    std::size_t written = 0;
    // The sums go into the right-aligned cells from left to right: fee, insurance, patient. Cells
    // that aren't right aligned, such as a label, are passed over, so the number of columns the
    // label spans doesn't matter.
    for (xmlNode* cell : TemplateFiller::cellsOf(totalRow)) {
        if (written == sums.size()) break;
        xmlNode* paragraph = TemplateFiller::firstParagraph(cell);
        if (paragraph && isRightAligned(paragraph)) TemplateFiller::setCell(cell, sums[written++]);
    }
    return totals;
}

// The insurance line is whatever of the fees the patient does not pay, so the summary adds up even
// where a row's insurance exceeds its fee or its patient portion was typed over.
void fillFinancialSummary(TemplateFiller& filler, const RowAmounts& totals) {
    // In the order of the summary's rows. With a fee of 500, insurance of 300 and a patient
    // portion typed as 250, the middle line shows 500 - 250 = 250, and 250 + 250 makes up the 500
    // again.
    const std::array<std::string, 3> values = {engine::moneyText(totals.fee),
                                               "(" + engine::moneyText(totals.fee - totals.patient) + ")",
                                               engine::moneyText(totals.patient)};
    const auto rows = TemplateFiller::rowsOf(filler.table("FinancialSummary"));
    for (std::size_t index = 0; index < values.size() && index < rows.size(); ++index) {
        const auto cells = TemplateFiller::cellsOf(rows[index]);
        if (!cells.empty()) TemplateFiller::setCell(cells.back(), values[index]);
    }
}

// The letter's own subject and salutation in place of the standard ones, and its closing paragraph
// above "Sincerely,", as the printout has them.
void fillLetterLines(TemplateFiller& filler, const Json& engineData) {
    const std::string subject = engine::trimWhitespace(engine::valueText(member(engineData, "subject")));
    const std::string salutation = engine::trimWhitespace(engine::valueText(member(engineData, "salutation")));
    const std::string closing = engine::trimWhitespace(engine::valueText(member(engineData, "closing")));
    bool subjectDone = false;
    bool salutationDone = false;
    for (xmlNode* paragraph : filler.paragraphs()) {
        const std::string text = engine::characterData(paragraph);
        // Only the first paragraph with this opening is the subject line; the flag keeps later
        // ones untouched. An empty subject leaves the template's own line, and the salutation
        // below works the same way.
        if (!subjectDone && text.starts_with("RE: ")) {
            if (!subject.empty()) filler.replaceContent(paragraph, "RE: " + subject);
            subjectDone = true;
        } else if (!salutationDone && text.starts_with("Dear ")) {
            if (!salutation.empty()) filler.replaceContent(paragraph, withTrailingComma(salutation));
            salutationDone = true;
        } else if (engine::trimWhitespace(text) == "Sincerely," && !closing.empty()) {
            // Stops here, so the closing is inserted once even if "Sincerely," occurs again.
            filler.insertParagraphBefore(paragraph, "BodyPara", closing);
            break;
        }
    }
}

// The chosen payment arrangement follows the arrangement boxes.
void fillPaymentArrangement(TemplateFiller& filler, const Json& engineData) {
    const std::string arrangement =
        engine::trimWhitespace(engine::valueText(member(engineData, "payment_arrangement")));
    if (arrangement.empty()) return;
    for (xmlNode* paragraph : filler.paragraphs()) {
        if (!engine::characterData(paragraph).starts_with("Payment arrangement:")) continue;
        // Steps over the run of Checkline paragraphs and inserts before the first element after
        // it. If nothing follows the boxes, no paragraph is added.
        xmlNode* next = xmlNextElementSibling(paragraph);
        while (next && engine::attribute(next, "text", "style-name") == "Checkline") next = xmlNextElementSibling(next);
        if (next) filler.insertParagraphBefore(next, "BodyPara", arrangement);
        return;
    }
}

// Looks at all checkboxes of the document and goes by label alone, testing each against the
// approach and the payment methods together. Boxes that match nothing are left as they are.
void tickBoxes(TemplateFiller& filler, const Json& engineData) {
    const std::vector<std::string> options = tickOptions(engineData);
    if (options.empty()) return;
    for (xmlNode* checkbox : engine::xpathAll(filler.document(), "//form:checkbox")) {
        const std::string label = engine::attribute(checkbox, "form", "label");
        if (std::any_of(options.begin(), options.end(),
                        [&label](const std::string& option) { return ticksBox(option, label); }))
            TemplateFiller::check(checkbox);
    }
}

}

// Parsed once, on the first call; the returned reference stays valid until the program ends.
const Json& catalogue() {
    static const Json parsed = Json::parse(data::treatment_plan_json);
    return parsed;
}

RowAmounts rowAmounts(const Json& row) {
    RowAmounts amounts;
    amounts.fee = engine::toAmount(member(row, "fee"));
    amounts.insurance = engine::toAmount(member(row, "insurance"));
    const Json& patient = member(row, "patient");
    // With a fee of 200 and insurance of 150, a blank portion becomes 50; with insurance of 250 it
    // becomes 0, not -50.
    amounts.patient = isGiven(patient) ? engine::toAmount(patient) : std::max(amounts.fee - amounts.insurance, 0.0);
    return amounts;
}

bool ticksBox(const std::string& option, const std::string& label) {
    const std::u32string wanted = lowerCase(engine::trimWhitespace(option));
    // An empty text is found in any label, so without this check a blank option would tick every
    // box.
    if (wanted.empty()) return false;
    const std::u32string boxLabel = lowerCase(label);
    const std::u32string firstWord = wanted.substr(0, wanted.find(U' '));
    // The first word may stand anywhere in the label: "Cash on the day" ticks a box labelled
    // "Cash", although neither the full text nor its first 20 characters occur there.
    return boxLabel == wanted || boxLabel.find(wanted.substr(0, matchedPrefixLength)) != std::u32string::npos ||
           (!firstWord.empty() && boxLabel.find(firstWord) != std::u32string::npos);
}

std::vector<std::string> tickOptions(const Json& engineData) {
    std::vector<std::string> options;
    if (std::string approach = engine::valueText(member(engineData, "approach")); !approach.empty())
        options.push_back(std::move(approach));
    for (std::string& method : texts(member(engineData, "payment_methods"))) options.push_back(std::move(method));
    return options;
}

void fillTreatmentPlan(TemplateFiller& filler, const Json& engineData) {
    static const Json nobody = Json::object();
    const Json& patient = member(engineData, "patient");
    // Without a patient object the address block is still filled, from an empty record.
    fillAddressBlock(filler, patient.is_object() ? patient : nobody);
    fillLeadInLines(filler, engineData);
    fillLetterLines(filler, engineData);
    fillFindings(filler, engineData);
    const RowAmounts totals = fillTreatmentRows(filler, engineData);
    // Comes after the rows are filled, because fillTreatmentRows counts on finding the header and
    // the prototype as the table's first two rows.
    repeatFirstRow(filler.table("TreatmentPlan"));
    fillFinancialSummary(filler, totals);
    fillPaymentArrangement(filler, engineData);
    tickBoxes(filler, engineData);
}

}
