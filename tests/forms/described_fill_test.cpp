// The described fill on the crown layout, the common layout every predetermination template shares.
#include "forms/description.hpp"

#include "engine/error.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;

// The grid as it reads before a fill: labels beside cells that are either empty or hold the
// printed words of their options. Cases that fill one row reuse the other rows from here, so a
// change to the layout's wording is made in one place.
const Rows UNFILLED_FINDINGS = {{"Tooth Number (FDI)", "", "Date of Service (est.)", ""},
                                {"Surfaces Affected", "M O/I D B/V L", "Previous Restoration",
                                 "None Amalgam Composite Inlay/Onlay Crown (replacement)"},
                                {"Pulpal / Endodontic Status", "Vital RCT completed RCT planned Symptomatic",
                                 "Periodontal Status", "Healthy Gingivitis Mild perio Mod/severe perio"}};
// The heading row stays first in every fee expectation, with the fee rows after it and the total
// last.
const std::vector<std::string> FEE_HEADER = {"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"};

// The crown layout's content, opened as a generation opens it; `chartless` takes its arches out.
engine::XmlDocument layoutContent(bool chartless = false) {
    const std::string layout = testing::shippedLayout("crown_pred");
    engine::XmlDocument content = testing::packageContent(layout);
    if (chartless) {
        // The chart is spread over two tables, so both have to go before `chartMarks` finds
        // nothing to read.
        testing::removeTable(content.get(), "UpperArch");
        testing::removeTable(content.get(), "LowerArch");
    }
    return content;
}

// These readers share one signature, so that a `FillCase` can name the part of the document it
// checks.
Rows findings(xmlDoc* document) { return testing::tableTexts(document, "ClinicalFindings"); }
Rows fees(xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); }
// The documents ticked; the secondary coverage answer is tested on its own.
Rows ticked(xmlDoc* document) { return {testing::tickedBesideCoverage(document)}; }

struct FillCase {
    // Becomes part of the GoogleTest name, so it must be unique among the cases and hold just
    // letters, digits and underscores.
    std::string name;
    Json engineData;
    // Picks what is compared; a change the fill makes elsewhere in the document goes unnoticed by
    // that case.
    std::function<Rows(xmlDoc*)> read;
    // With `ticked` the whole list of labels is a single row, so nothing ticked is `{{}}`, one
    // empty row, whereas a chart without marks is `{}`, no rows.
    Rows expected;
    bool chartless = false;
};

// GoogleTest prints the parameter of a failed case through this operator; the name says more than
// a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const FillCase& fillCase) { return out << fillCase.name; }

class DescribedFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(DescribedFill, WritesWhatTheEngineDataSays) {
    const FillCase& fillCase = GetParam();
    engine::XmlDocument content = layoutContent(fillCase.chartless);
    ASSERT_NE(content.get(), nullptr) << "the crown layout is not built";
    // The filler edits the parsed tree in place, which is why the same `content` is read back
    // afterwards. `content` is declared first and so outlives the filler.
    engine::TemplateFiller filler(content.get());
    fillDescribed(filler, fillCase.engineData);
    EXPECT_EQ(fillCase.read(content.get()), fillCase.expected);
}

// Tooth 16 stored as a number matches the chart's "16", while "99" has no place there and is
// dropped. In the fee case 1000 and 0.1 add up to "$1,000.10"; the second row has no lab fee, so
// that total stays "$250.00", and its null units leave an empty cell. Ticks are read back in the
// layout's order: "Other supporting doc" is given first but comes out after "CBCT".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DescribedFill,
    ::testing::Values(
        FillCase{"EmptyCaseValuesLeaveTheFindingsAsTheyWere",
                 {{"grids", {{"ClinicalFindings", {{"Tooth Number (FDI)", ""}, {"Date of Service (est.)", nullptr}}}}}},
                 findings,
                 UNFILLED_FINDINGS},
        FillCase{
            "LabelAbsentFromTheCaseStaysUnfilled",
            {{"grids", {{"ClinicalFindings", {{"Tooth Number (FDI)", "16"}, {"No Such Label", "x"}}}}}},
            findings,
            {{"Tooth Number (FDI)", "16", "Date of Service (est.)", ""}, UNFILLED_FINDINGS[1], UNFILLED_FINDINGS[2]}},
        FillCase{"TargetToothWinsOverMissing",
                 {{"target_teeth", {"36"}}, {"missing_teeth", {"36", "46"}}},
                 testing::chartMarks,
                 {{"46", "✗"}, {"36", "◆"}}},
        FillCase{"TeethStoredAsNumbersMarkAsTheirText",
                 {{"target_teeth", {16}}, {"missing_teeth", {18, "28", "99"}}},
                 testing::chartMarks,
                 {{"18", "✗"}, {"16", "◆"}, {"28", "✗"}}},
        FillCase{"ChartlessTemplateIsLeftAlone",
                 {{"target_teeth", {"36"}}, {"missing_teeth", {"36", "46"}}},
                 testing::chartMarks,
                 {},
                 true},
        FillCase{"NoFeeRowsLeaveZeroTotals",
                 {{"fees", Json::array()}},
                 fees,
                 {FEE_HEADER, {"TOTAL ESTIMATED FEE", "$0.00", "$0.00", ""}}},
        FillCase{"FeeRowsAndTheirTotals",
                 {{"fees",
                   {{{"tooth", "16"},
                     {"code", "27211"},
                     {"description", "Crown"},
                     {"fee", 1000},
                     {"lab_fee", 250},
                     {"units", 1}},
                    {{"tooth", ""}, {"code", "02111"}, {"description", "PA"}, {"fee", 0.1}, {"units", nullptr}}}}},
                 fees,
                 {FEE_HEADER,
                  {"16", "27211", "Crown", "$1,000.00", "$250.00", "1"},
                  {"", "02111", "PA", "$0.10", "", ""},
                  {"TOTAL ESTIMATED FEE", "$1,000.10", "$250.00", ""}}},
        FillCase{"DocumentDifferentFromEveryLabelTicksNothing",
                 {{"ticks", {"Other: see attached note", "periapical radiograph"}}},
                 ticked,
                 {{}}},
        FillCase{"OtherSupportingDocTicksTheLastBox",
                 {{"ticks", {"Other supporting doc", "CBCT"}}},
                 ticked,
                 {{"CBCT", "Other supporting doc"}}}),
    [](const auto& info) { return info.param.name; });

// This plain test shares its suite name with the fixture above without a clash, because the
// parameterized tests run under the prefixed name "EdgeCases/DescribedFill".
TEST(DescribedFill, FillsThePatientGridAndLeavesTheSignatureAlone) {
    engine::XmlDocument content = layoutContent();
    engine::TemplateFiller filler(content.get());
    // Both records go into the one table PatientInfo. The address is a list, and its items are
    // joined with a comma and a space.
    fillDescribed(filler, {{"patient", {{"name", "Ada Lovelace"}, {"address", {"1 Main St", "Toronto ON"}}}},
                           {"insurance", {{"carrier", "Acme Life"}}}});
    const Rows patient = testing::tableTexts(content.get(), "PatientInfo");
    EXPECT_EQ(patient[0], (std::vector<std::string>{"Patient Name", "Ada Lovelace", "Date of Birth", ""}));
    EXPECT_EQ(patient[1], (std::vector<std::string>{"Patient Address", "1 Main St, Toronto ON"}));
    EXPECT_EQ(patient[3], (std::vector<std::string>{"Insurance Carrier", "Acme Life", "Carrier ID / EDI", ""}));
    // The engine data holds nothing for the signature, so its cells must read as the layout has
    // them, with no date or name written.
    EXPECT_EQ(testing::tableTexts(content.get(), "Signature"),
              (Rows{{"", "", ""}, {"Dentist Signature", "", "Date (YYYY-MM-DD)"}}));
}

// An insurer pays the dentist whose numbers the document carries: they come from the signing
// dentist, and a template's own text in those cells never survives.
TEST(DescribedFill, WritesTheSigningDentistsProviderNumbers) {
    struct NumbersCase {
        engine::ProviderNumbers numbers;
        Rows expected;
    };
    // The three numbers land in the CDA, RCDSO and office cells in that order. The second case has
    // no numbers at all and expects blank cells.
    for (const NumbersCase& numbersCase :
         {NumbersCase{{"123456789", "54321", "042A"},
                      {{"Dentist Name", "{{DENTIST_NAME}}", "CDA Provider No.", "123456789"},
                       {"RCDSO No.", "54321", "Office No.", "042A"}}},
          NumbersCase{
              {"", "", ""},
              {{"Dentist Name", "{{DENTIST_NAME}}", "CDA Provider No.", ""}, {"RCDSO No.", "", "Office No.", ""}}}}) {
        // Each case opens its own copy of the layout, so the numbers written by the first cannot
        // show up in the second.
        engine::XmlDocument content = layoutContent();
        engine::TemplateFiller sample(content.get());
        // Puts sample numbers where a template might carry its own. Without them the case of empty
        // numbers would pass even if the fill skipped those cells instead of blanking them.
        sample.fillGrid(sample.table("ProviderInfo"),
                        {{"CDA Provider No.", "999999999"}, {"RCDSO No.", "99999"}, {"Office No.", "999Z"}});
        // The numbers enter through the filler's constructor; the engine data below holds just an
        // empty patient. `{{DENTIST_NAME}}` is expected unchanged, since this fill does not
        // replace placeholders.
        engine::TemplateFiller filler(content.get(), numbersCase.numbers);
        fillDescribed(filler, {{"patient", Json::object()}});
        EXPECT_EQ(testing::tableTexts(content.get(), "ProviderInfo"), numbersCase.expected);
    }
}

struct MissingTableCase {
    std::string table;
    Json engineData;
    // The exact message expected, or `nullopt` when the fill must go through without the table.
    std::optional<std::string> error;
};

std::ostream& operator<<(std::ostream& out, const MissingTableCase& missing) { return out << missing.table; }

class DescribedFillTemplate : public ::testing::TestWithParam<MissingTableCase> {};

TEST_P(DescribedFillTemplate, WithoutATableItNames) {
    const MissingTableCase& missing = GetParam();
    engine::XmlDocument content = layoutContent();
    // The table is taken out before the filler is built, so the filler meets a template that lacks
    // it from the start.
    testing::removeTable(content.get(), missing.table);
    engine::TemplateFiller filler(content.get());
    if (!missing.error) {
        EXPECT_NO_THROW(fillDescribed(filler, missing.engineData));
        return;
    }
    // A try block is used instead of `EXPECT_THROW` because the message is checked as well as the
    // type: it has to name the table.
    try {
        fillDescribed(filler, missing.engineData);
        // Reached when the fill returns normally; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const engine::EngineError& error) {
        // `missing.error` holds a value here, since the cases without one have already returned.
        EXPECT_EQ(std::string(error.what()), *missing.error);
    }
}

// A part that is present but empty still needs its table: an empty fee list, an empty narrative
// and an empty grid all fail. A part that is absent, or a "grids" value that is not a record, asks
// for no table. ProviderInfo may be missing even when there is a patient.
INSTANTIATE_TEST_SUITE_P(
    Tables, DescribedFillTemplate,
    ::testing::Values(MissingTableCase{"PatientInfo", {{"patient", Json::object()}}, "table not found: PatientInfo"},
                      MissingTableCase{"ProcedureCodes", {{"fees", Json::array()}}, "table not found: ProcedureCodes"},
                      MissingTableCase{"Narrative", {{"narrative", ""}}, "table not found: Narrative"},
                      MissingTableCase{"ClinicalFindings",
                                       {{"grids", {{"ClinicalFindings", Json::object()}}}},
                                       "table not found: ClinicalFindings"},
                      MissingTableCase{"ClinicalFindings", {{"grids", "not a record"}}, std::nullopt},
                      MissingTableCase{"ProviderInfo", {{"patient", Json::object()}}, std::nullopt},
                      MissingTableCase{"PatientInfo", Json::object(), std::nullopt}),
    [](const auto& info) {
        // Tables occur in more than one case, so the outcome and the index, counted from 0, keep
        // the names apart: "ClinicalFindingsFails3" and "ClinicalFindingsIsNotNeeded4".
        return info.param.table + (info.param.error ? "Fails" : "IsNotNeeded") + std::to_string(info.index);
    });

}
}
