// The request for additional scaling units: its fill writes the patient and insurance grid, the
// units and diagnosis grid, the fees and the narrative with the sextant summary.
#include "forms/description.hpp"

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

// Every case goes through the form's own key, so the template and the fill are exercised together.
// The tests below expect a null document when the template is not built.
engine::XmlDocument filledScaling(const Json& record) { return testing::generatedContent("scaling_pred", record); }

// The whole grid, row by row, with labels and values as neighbouring cells.
Rows details(xmlDoc* document) { return testing::tableTexts(document, "ScalingDetails"); }
// Second row, fourth cell: the value beside "Perio stage / grade". It is wrapped as one row of one
// cell so that it compares with the same Rows type as whole tables. at() throws when the table is
// smaller, which fails the case instead of reading past the end.
Rows stageCell(xmlDoc* document) { return {{testing::tableTexts(document, "ScalingDetails").at(1).at(3)}}; }
// All narrative paragraphs form a single row, so an extra or missing paragraph changes the row's
// length and fails the comparison.
Rows narrative(xmlDoc* document) { return {testing::narrativeParagraphs(document)}; }

struct ScalingCase {
    std::string name;
    Json record;
    // Picks the part of the document this case is about, so a case states only the texts it
    // depends on.
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

// googletest prints a parameter through this operator, so a failing case shows its name rather
// than its whole record.
std::ostream& operator<<(std::ostream& out, const ScalingCase& scalingCase) { return out << scalingCase.name; }

class ScalingFill : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(ScalingFill, WritesTheRecord) {
    // The document stays in a local while the reader walks the raw pointer taken from it.
    engine::XmlDocument content = filledScaling(GetParam().record);
    // An assertion and not an expectation: the reader below must not run on a null document.
    ASSERT_NE(content.get(), nullptr) << "the scaling template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

// A case whose record holds nothing but the periodontal part and which checks nothing but the
// stage cell.
ScalingCase stageCase(std::string name, Json periodontal, std::string expected) {
    return {std::move(name), {{"periodontal", std::move(periodontal)}}, stageCell, {{std::move(expected)}}};
}

// Stage and grade are joined by " / " and the extent follows in brackets, with absent parts taking
// their separator along: a stage of " " and a grade of " B " give "B". Nought is a value, so 0
// units used prints "0" while null prints nothing. The sextant summary joins the last narrative
// paragraph after a line break instead of opening its own. The box case offers every supporting
// document of the catalogue and expects one tick. A null lab fee leaves its cell blank, yet the
// lab total still reads "$0.00".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalingFill,
    ::testing::Values(
        ScalingCase{"UnitsAndLastRootPlaning",
                    {{"units", {{"used_this_year", 4}, {"additional_requested", 2}, {"last_srp_date", "2024-11-02"}}},
                     {"periodontal", {{"stage", "III"}, {"grade", "B"}, {"extent", "Generalised"}}}},
                    details,
                    {{"Scaling units used (12 mo)", "4", "Additional units requested", "2"},
                     {"Last SRP date", "November 2, 2024", "Perio stage / grade", "III / B (Generalised)"}}},
        ScalingCase{"NoUnitsUsedIsWrittenAsNought",
                    {{"units", {{"used_this_year", 0}, {"additional_requested", nullptr}}}},
                    details,
                    {{"Scaling units used (12 mo)", "0", "Additional units requested", ""},
                     {"Last SRP date", "", "Perio stage / grade", ""}}},
        stageCase("StageAndGrade", {{"stage", "III"}, {"grade", "B"}}, "III / B"),
        stageCase("StageAlone", {{"stage", "II"}, {"grade", nullptr}, {"extent", ""}}, "II"),
        stageCase("GradeAlone", {{"grade", "C"}}, "C"),
        stageCase("StageWithExtent", {{"stage", "IV"}, {"extent", "Localised"}}, "IV (Localised)"),
        stageCase("ExtentAlone", {{"stage", ""}, {"grade", nullptr}, {"extent", "Generalised"}}, "(Generalised)"),
        stageCase("NothingSet", {{"stage", nullptr}, {"grade", nullptr}, {"extent", nullptr}}, ""),
        stageCase("BlankPartsAreNotSet", {{"stage", " "}, {"grade", " B "}}, "B"),
        ScalingCase{"SextantSummaryContinuesTheNarrative",
                    {{"narrative", "Generalised bleeding.\n\nCalculus heavy."},
                     {"periodontal", {{"sextant_summary", "Max PD 5mm in posteriors."}}}},
                    narrative,
                    {{"Generalised bleeding.", "Calculus heavy.\nSextant summary: Max PD 5mm in posteriors."}}},
        ScalingCase{"SextantSummaryWithoutANarrative",
                    {{"narrative", nullptr}, {"periodontal", {{"sextant_summary", "BOP generalised."}}}},
                    narrative,
                    {{"Sextant summary: BOP generalised."}}},
        ScalingCase{"NarrativeAloneWithoutASummary",
                    {{"narrative", "Six units used."}, {"periodontal", {{"sextant_summary", nullptr}}}},
                    narrative,
                    {{"Six units used."}}},
        ScalingCase{"OnlyTheTreatmentPlanPrintoutHasABox",
                    {{"supporting_documents", (*findFormData("scaling_pred"))["supporting_documents"]}},
                    [](xmlDoc* document) { return Rows{testing::tickedBesideCoverage(document)}; },
                    {{"Treatment plan printout"}}},
        ScalingCase{
            "FeesForNoParticularTooth",
            {{"fees", {{{"tooth", "N/A"}, {"code", "11112"}, {"fee", 230}, {"lab_fee", nullptr}, {"units", 2}}}}},
            [](xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); },
            {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
             {"N/A", "11112", "", "$230.00", "", "2"},
             {"TOTAL ESTIMATED FEE", "$230.00", "$0.00", ""}}}),
    [](const auto& info) { return info.param.name; });

// A private plan's request carries the patient and insurance details like every other.
TEST(ScalingFill, WritesThePatientAndInsuranceGridAndNoChartMarks) {
    // Tooth 18 is listed as missing on purpose: without it the empty chart at the end would prove
    // nothing. The carrier number is text, so its leading zeros have to survive.
    const Json record = {{"patient",
                          {{"name", "Ada"},
                           {"date_of_birth", "1985-12-10"},
                           {"chart_number", "A-1"},
                           {"phone", "416-555-0199"},
                           {"address", {"1 Main St", "Toronto ON"}}}},
                         {"insurance",
                          {{"carrier", "Acme Life"},
                           {"carrier_id", "000123"},
                           {"policy_number", "P-77"},
                           {"certificate", "C-9"},
                           {"subscriber", "Ada"},
                           {"relationship", "Self"},
                           {"subscriber_dob", "1985-12-10"},
                           {"secondary", true}}},
                         {"missing_teeth", {"18"}}};
    engine::XmlDocument content = filledScaling(record);
    ASSERT_NE(content.get(), nullptr);
    // Dates arrive as 1985-12-10 and print as "December 10, 1985", and the two address lines share
    // one cell, joined by a comma. The last cell reads "No Yes (attach details)" whatever is
    // ticked, because the text of a cell holds both labels.
    EXPECT_EQ(testing::tableTexts(content.get(), "PatientInfo"),
              (Rows{{"Patient Name", "Ada", "Date of Birth", "December 10, 1985"},
                    {"Patient Address", "1 Main St, Toronto ON"},
                    {"Phone", "416-555-0199", "Chart / File No.", "A-1"},
                    {"Insurance Carrier", "Acme Life", "Carrier ID / EDI", "000123"},
                    {"Policy / Plan No.", "P-77", "Certificate / Division", "C-9"},
                    {"Subscriber / Policyholder", "Ada", "Relationship", "Self"},
                    {"Subscriber DOB", "December 10, 1985", "Secondary Coverage?", "No Yes (attach details)"}}));
    // The cell text above cannot tell which answer was chosen, so the tick for secondary = true is
    // checked by itself.
    EXPECT_EQ(testing::tickedLabels(content.get()), (std::vector<std::string>{"Yes (attach details)"}));
    // The missing tooth in the record leaves no mark anywhere on this form.
    EXPECT_EQ(testing::chartMarks(content.get()), Rows{});
}

}
}
