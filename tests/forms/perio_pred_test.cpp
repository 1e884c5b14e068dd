// The periodontal surgery predetermination: its document shows the diagnosis grid with units, the
// chart, the fees and the narrative with its additions.
#include "forms/description.hpp"

#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;

// A null document signals that there is no template to fill; the callers check for it before
// reading.
engine::XmlDocument filledPerio(const Json& record) { return testing::generatedContent("perio_pred", record); }

Rows diagnosis(xmlDoc* document) { return testing::tableTexts(document, "PerioDiagnosis"); }
// The paragraphs are wrapped as a single row so that this reader has the same return type as the
// table readers and fits the read member of a case.
Rows narrative(xmlDoc* document) { return {testing::narrativeParagraphs(document)}; }

// A case brings its own reader, so one test body can check a table, the chart, the narrative or
// the tick boxes.
struct PerioCase {
    std::string name;
    Json record;
    // Called with a tree that the test still owns; it returns copies of the texts and must not
    // free the document.
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

std::ostream& operator<<(std::ostream& out, const PerioCase& perioCase) { return out << perioCase.name; }

class PerioFill : public ::testing::TestWithParam<PerioCase> {};

// The assertion comes before the reader is called, since a reader has no check of its own for a
// null document.
TEST_P(PerioFill, WritesTheRecord) {
    engine::XmlDocument content = filledPerio(GetParam().record);
    ASSERT_NE(content.get(), nullptr) << "the periodontal surgery template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

const std::vector<std::string> TWO_INDICATIONS = {"Furcation involvement (Grade II or III)",
                                                  "Vertical / angular bony defect on radiograph"};

// Zero is written as "0%" but null and "" leave the cell blank. Affected teeth are text in the
// grid and put no mark on the chart; the missing teeth alone do. The indications and then the
// sextant summary continue the last narrative paragraph, each on a new line. In the fee case the
// totals are 950 + 1200.5 = $2,150.50 and 80 = $80.00, with the null lab fee skipped. The last
// case expects one empty row, not zero rows, because its reader wraps the list of labels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerioFill,
    ::testing::Values(
        PerioCase{"DiagnosisWithUnits",
                  {{"periodontal",
                    {{"stage", "III"},
                     {"grade", "B"},
                     {"extent", "Generalised"},
                     {"bleeding_on_probing_pct", 30},
                     {"max_pocket_depth_mm", 7},
                     {"recession_mm", nullptr},
                     {"furcation_grade", "0 (none)"},
                     {"mobility_grade", "2"},
                     {"affected_teeth", "16, 26, 36–37"}}}},
                  diagnosis,
                  {{"Stage", "III", "Grade", "B"},
                   {"Extent", "Generalised", "Bleeding on Probing", "30%"},
                   {"Max Pocket Depth", "7 mm", "Max Recession", ""},
                   {"Furcation Grade", "0 (none)", "Mobility Grade", "2"},
                   {"Affected Teeth", "16, 26, 36–37", "", ""}}},
        PerioCase{
            "NoughtIsAMeasureAndNothingIsEmpty",
            {{"periodontal", {{"bleeding_on_probing_pct", 0}, {"max_pocket_depth_mm", 0.5}, {"recession_mm", ""}}}},
            [](xmlDoc* document) {
                // Rows count from zero, so these are the second and third rows of the grid, the
                // ones that hold the three measurements.
                return Rows{diagnosis(document).at(1), diagnosis(document).at(2)};
            },
            {{"Extent", "", "Bleeding on Probing", "0%"}, {"Max Pocket Depth", "0.5 mm", "Max Recession", ""}}},
        PerioCase{"OnlyMissingTeethAreMarked",
                  {{"missing_teeth", {"18", "28"}}, {"periodontal", {{"affected_teeth", "16"}}}},
                  testing::chartMarks,
                  {{"18", "✗"}, {"28", "✗"}}},
        PerioCase{"IndicationsThenSextantSummaryContinueTheNarrative",
                  {{"narrative", "Pocketing persists.\n\nSurgery advised."},
                   {"indications", TWO_INDICATIONS},
                   {"periodontal", {{"sextant_summary", "Defects on 16 distal."}}}},
                  narrative,
                  {{"Pocketing persists.",
                    "Surgery advised.\nIndications for surgery: Furcation involvement (Grade II or III); Vertical / "
                    "angular bony defect on radiograph.\nSextant summary: Defects on 16 distal."}}},
        PerioCase{"SextantSummaryAloneWithoutANarrative",
                  {{"indications", Json::array()}, {"periodontal", {{"sextant_summary", "Defects on 16 distal."}}}},
                  narrative,
                  {{"Sextant summary: Defects on 16 distal."}}},
        PerioCase{"FeeRowsWithTheirTotals",
                  {{"fees",
                    {{{"tooth", "16"}, {"code", "73221"}, {"fee", 950}, {"lab_fee", nullptr}, {"units", 1}},
                     {{"tooth", "26"}, {"code", "73711"}, {"fee", 1200.5}, {"lab_fee", 80}, {"units", 1}}}}},
                  [](xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); },
                  {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                   {"16", "73221", "", "$950.00", "", "1"},
                   {"26", "73711", "", "$1,200.50", "$80.00", "1"},
                   {"TOTAL ESTIMATED FEE", "$2,150.50", "$80.00", ""}}},
        PerioCase{"NoDocumentOptionHasABox",
                  {{"supporting_documents", (*findFormData("perio_pred"))["supporting_documents"]}},
                  [](xmlDoc* document) { return Rows{testing::tickedBesideCoverage(document)}; },
                  {{}}}),
    [](const auto& info) { return info.param.name; });

// Takes the path of a real request, with record, identity and template bytes handed to
// generateForm, and opens the package that comes back. The identity is left empty, which must not
// stop the form from being made.
TEST(PerioDocument, GeneratesFromTheRecordThroughItsEngineData) {
    const std::string templateBytes = testing::shippedTemplate("perio_pred");
    // Stops here in a build without the template, since the package could not be generated or
    // opened from empty bytes.
    ASSERT_FALSE(templateBytes.empty());
    const Json record = {{"patient", {{"name", "Ada"}}}, {"periodontal", {{"stage", "II"}, {"recession_mm", 3}}}};
    engine::XmlDocument content = testing::packageContent(generateForm("perio_pred", record, {}, templateBytes));
    const Rows rows = testing::tableTexts(content.get(), "PerioDiagnosis");
    // The stage is the first value of the first row, and the recession is the second value of the
    // third row, where the stored 3 has gained its unit.
    EXPECT_EQ(rows.at(0).at(1), "II");
    EXPECT_EQ(rows.at(2).at(3), "3 mm");
    EXPECT_EQ(testing::tableTexts(content.get(), "PatientInfo").at(0).at(1), "Ada");
}

}
}
