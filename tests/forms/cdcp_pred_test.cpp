// The CDCP preauthorization: its rationale lines, and its fill of the client grid, the fee rows of
// the scaling codes and crown cards, the chart and the documents.
#include "forms/cdcp_pred.hpp"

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
using Texts = std::vector<std::string>;

// Calls fillCdcp directly on the template's content instead of going through generateForm, so no
// dentist identity is involved and what is read back comes from the template and the record.
engine::XmlDocument filledCdcp(const Json& record) {
    engine::XmlDocument content = testing::packageContent(testing::shippedTemplate("cdcp_pred"));
    // A null document is passed on for the test to assert on, since the filler needs a document to
    // write into.
    if (!content) return content;
    // The filler works on the document that content holds, so its changes are in what is returned.
    // Declared after content, it is also destroyed before it.
    engine::TemplateFiller filler(content.get());
    cdcp_pred::fillCdcp(filler, record);
    return content;
}

// Four units received and two more asked for, with the given fields.
Json scaling(const Json& fields) {
    Json record = {{"units_already_received", 4}, {"additional_units_requested", 2}};
    // update overwrites members that are already there: passing additional_units_requested as 0
    // replaces the 2. The guard is for scaling({}), where the empty braces make a null value, and
    // update throws on anything but an object.
    if (fields.is_object()) record.update(fields);
    return record;
}

struct RationaleCase {
    std::string name;
    Json record;
    // One string per rationale line; an empty list means that the record gives no rationale at
    // all.
    Texts expected;
};

std::ostream& operator<<(std::ostream& out, const RationaleCase& rationaleCase) { return out << rationaleCase.name; }

class CdcpRationale : public ::testing::TestWithParam<RationaleCase> {};

TEST_P(CdcpRationale, ReadsAsTheRecordSays) {
    // Compares the complete list, so a line too many, a missing line or two lines swapped all
    // fail. This is what holds the order: scaling first, then the crowns, then the overall
    // rationale.
    EXPECT_EQ(cdcp_pred::rationaleLines(GetParam().record), GetParam().expected);
}

// What scaling() gives with no further fields: 4 units received, 2 requested, and a dash for the
// root planing units that the record does not name. Changing the defaults in scaling() means
// changing this text.
const std::string SCALING_LINE =
    "ADDITIONAL SCALING & ROOT PLANING — Units already received (12 mo): 4; additional "
    "scaling units requested: 2; root planing units: —.";

// Zero additional units silence the whole scaling section, even with a diagnosis entered. Within
// the severity line a pocket of 0 mm is left out while 0% bleeding is kept as a finding, and when
// nothing remains the line itself goes. The date 2024-03-05 is written as March 5, 2024. A crown
// without tooth or type reads "Tooth ? (crown)", and an endodontic treatment with neither date nor
// healed flag loses its brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdcpRationale,
    ::testing::Values(
        RationaleCase{"NothingRequestedSaysNothing", {{"scaling", nullptr}, {"crowns", nullptr}}, {}},
        RationaleCase{"ScalingWithoutAdditionalUnitsSaysNothing",
                      {{"scaling", scaling({{"additional_units_requested", 0}, {"perio_diagnosis", "Stage III"}})}},
                      {}},
        RationaleCase{"UnitsWithADashForTheBlankOnes", {{"scaling", scaling({})}}, {SCALING_LINE}},
        RationaleCase{"SeverityLeavesOutAZeroPocketButKeepsZeroBleeding",
                      {{"scaling", scaling({{"severity",
                                             {{"generalized_cal_range", "4–6 mm"},
                                              {"worst_pd_mm", 0},
                                              {"bop_percent", 0},
                                              {"furcation_grade_ii_teeth", Json::array()},
                                              {"mobility_teeth", Json::array()}}}})}},
                      {SCALING_LINE, "Severity findings — generalized CAL 4–6 mm; bleeding on probing 0% of sites."}},
        RationaleCase{"SeverityLeavesOutAPocketNeverMeasured",
                      {{"scaling", scaling({{"severity", {{"worst_pd_mm", nullptr}, {"bop_percent", nullptr}}}})}},
                      {SCALING_LINE}},
        RationaleCase{
            "EveryScalingLineInOrder",
            {{"scaling",
              scaling({{"additional_root_planing_units", 1},
                       {"perio_diagnosis", "  Stage III, Grade B "},
                       {"severity",
                        {{"worst_pd_mm", 6.5}, {"furcation_grade_ii_teeth", {"16", "26"}}, {"mobility_teeth", {"31"}}}},
                       {"medical_factors", {"Type 2 diabetes", "Former smoker"}},
                       {"rationale", "Bleeding persists."},
                       {"perio_chart_complete", true},
                       {"perio_chart_date", "2024-03-05"}})}},
            {"ADDITIONAL SCALING & ROOT PLANING — Units already received (12 mo): 4; additional scaling "
             "units requested: 2; root planing units: 1.",
             "Periodontal diagnosis: Stage III, Grade B",
             "Severity findings — deepest pocket 6.5 mm; Grade II+ furcations on teeth 16, 26; mobility on "
             "teeth 31.",
             "Medical factors affecting periodontal status: Type 2 diabetes; Former smoker.", "Bleeding persists.",
             "A complete 6-site periodontal chart dated March 5, 2024 is attached."}},
        RationaleCase{"ACompleteChartWithoutADate",
                      {{"scaling", scaling({{"perio_chart_complete", true}})}},
                      {SCALING_LINE, "A complete 6-site periodontal chart is attached."}},
        RationaleCase{"AnEndodonticallyTreatedCrown",
                      {{"crowns",
                        {{{"tooth", "46"},
                          {"crown_type", "Porcelain-fused-to-metal"},
                          {"endo_treated", true},
                          {"endo_completion_date", "2024-03-05"},
                          {"endo_healed", true},
                          {"extent_category", "Posterior non-endodontically treated — 5 continuous surfaces"},
                          {"current_restoration", "MOD amalgam"},
                          {"restorability_met", {"Adequate ferrule (≥ 1.5 mm)", "No furcation involvement"}},
                          {"eligibility_met", {"Not an implant-supported crown"}},
                          {"clinical_notes", " Cusp fractured. "}}}}},
                      {"CROWN — Tooth 46 (Porcelain-fused-to-metal). Endodontically treated (RCT completed March 5, "
                       "2024, healed).",
                       "Extensively restored classification: Posterior non-endodontically treated — 5 continuous "
                       "surfaces",
                       "Existing restoration: MOD amalgam",
                       "Restorability criteria met: Adequate ferrule (≥ 1.5 mm); No furcation involvement.",
                       "Tooth eligibility: Not an implant-supported crown.", "Cusp fractured."}},
        RationaleCase{"ACrownWithoutToothOrTypeThenTheOverallRationale",
                      {{"crowns", {{{"tooth", nullptr}, {"crown_type", nullptr}, {"endo_treated", true}}}},
                       {"additional_rationale", "Both are urgent."}},
                      {"CROWN — Tooth ? (crown). Endodontically treated.", "Both are urgent."}}),
    [](const auto& info) { return info.param.name; });

// This reader and the two after it share one signature, so that a case can name the part of the
// document it checks.
Rows fees(xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); }
// Wraps the flat list of labels into a single row to fit the Rows type; the expected value in the
// documents case is wrapped the same way.
Rows ticked(xmlDoc* document) { return {testing::tickedLabels(document)}; }
Rows patientInfo(xmlDoc* document) { return testing::tableTexts(document, "PatientInfo"); }

struct FillCase {
    std::string name;
    Json record;
    // Picks what is read back from the filled document. A function that already returns Rows, such
    // as testing::chartMarks, can be given directly.
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

std::ostream& operator<<(std::ostream& out, const FillCase& fillCase) { return out << fillCase.name; }

class CdcpFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(CdcpFill, WritesTheRecord) {
    // Each case fills its own copy of the template, so nothing written by one case can show up in
    // another.
    engine::XmlDocument content = filledCdcp(GetParam().record);
    // An ASSERT, not an EXPECT: it leaves the test before a reader is handed a null pointer.
    ASSERT_NE(content.get(), nullptr) << "the CDCP template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

// The fee total is 186.90 + 0 + 1,150.00 + 185.50 = 1,522.40, with 420.00 for the lab. A null or
// missing amount is written as $0.00 here, where the bridge form leaves the cell empty, but
// missing units stay blank. Scaling rows carry "(scaling)" in place of a tooth. Tooth 46 is both
// crowned and missing and shows the diamond; marks come in the order of the chart, 46 before 36,
// not of the record. The crown without a tooth marks nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdcpFill,
    ::testing::Values(
        FillCase{"TheClientGridWithoutAnInsurer",
                 {{"patient",
                   {{"name", "Ada Lovelace"},
                    {"date_of_birth", "1960-12-10"},
                    {"cdcp_client_number", "CDCP-1234-5678"},
                    {"chart_number", "A-1001"},
                    {"phone", nullptr},
                    {"address", {"1 Main St", "Toronto ON"}}}}},
                 patientInfo,
                 {{"Client Name", "Ada Lovelace", "Date of Birth", "December 10, 1960"},
                  {"Patient Address", "1 Main St, Toronto ON"},
                  {"Phone", "", "Chart / File No.", "A-1001"},
                  {"Insurance Carrier", "", "CDCP Client Number", "CDCP-1234-5678"},
                  {"Policy / Plan No.", "", "Certificate / Division", ""},
                  {"Subscriber / Policyholder", "", "Relationship", ""},
                  {"Subscriber DOB", "", "Secondary Coverage?", "No Yes (attach details)"}}},
        FillCase{"ScalingCodesThenEachCrownsRowsUnderItsTooth",
                 {{"scaling", scaling({{"codes",
                                        {{{"code", "11113"}, {"description", "Scaling"}, {"units", 1}, {"fee", 186.9}},
                                         {{"code", "11111"}, {"fee", nullptr}}}}})},
                  {"crowns",
                   {{{"tooth", "46"},
                     {"fees",
                      {{{"code", "27211"}, {"description", "Crown"}, {"units", 1}, {"fee", 1150}, {"lab_fee", 420}},
                       {{"code", "23601"}, {"fee", 185.5}, {"lab_fee", nullptr}, {"units", nullptr}}}}}}}},
                 fees,
                 {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                  {"(scaling)", "11113", "Scaling", "$186.90", "$0.00", "1"},
                  {"(scaling)", "11111", "", "$0.00", "$0.00", ""},
                  {"46", "27211", "Crown", "$1,150.00", "$420.00", "1"},
                  {"46", "23601", "", "$185.50", "$0.00", ""},
                  {"TOTAL ESTIMATED FEE", "$1,522.40", "$420.00", ""}}},
        FillCase{"NoScalingAndNoCrownsLeaveOnlyTheTotals",
                 {{"scaling", nullptr}, {"crowns", nullptr}},
                 fees,
                 {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                  {"TOTAL ESTIMATED FEE", "$0.00", "$0.00", ""}}},
        FillCase{
            "CrownedTeethOverMissingOnes",
            {{"crowns", {{{"tooth", "36"}}, {{"tooth", "46"}}, {{"tooth", nullptr}}}}, {"missing_teeth", {"37", "46"}}},
            testing::chartMarks,
            {{"46", "◆"}, {"36", "◆"}, {"37", "✗"}}},
        FillCase{"EveryDocumentTicksTheBoxOfItsLabel",
                 {{"documents_attached", cdcp_pred::catalogue()["documents_attached"]}},
                 ticked,
                 {cdcp_pred::catalogue()["documents_attached"].get<std::vector<std::string>>()}}),
    [](const auto& info) { return info.param.name; });

TEST(CdcpFill, TheRationaleIsOneParagraphOfItsLines) {
    // The crown gives more than one line, its heading and the existing restoration, so a fill that
    // made a paragraph of each line would be caught by the count.
    engine::XmlDocument content = filledCdcp({{"crowns", {{{"tooth", "46"}, {"current_restoration", "MOD amalgam"}}}}});
    ASSERT_NE(content.get(), nullptr);
    EXPECT_EQ(testing::narrativeParagraphs(content.get()).size(), 1u);
}

TEST(CdcpDocument, CarriesTheSigningDentistsNumbers) {
    // The identity reaches the document through generateForm, which is why this test does not use
    // filledCdcp.
    engine::DocumentIdentity identity;
    identity.dentist = "Dr. Jane Roe";
    // Read by position: the first goes to the CDA cell, the second to RCDSO, the third to the
    // office. They are text, which keeps the leading zero and the letter of "042A".
    identity.providerNumbers = {"123456789", "54321", "042A"};
    const std::string templateBytes = testing::shippedTemplate("cdcp_pred");
    ASSERT_FALSE(templateBytes.empty());
    const std::string document = generateForm("cdcp_pred", {{"patient", {{"name", "Ada"}}}}, identity, templateBytes);
    // The unpacked document is a temporary that lives until the end of this full expression, long
    // enough for tableTexts to read it. Storing the result of get() in a variable first would
    // leave that pointer dangling.
    EXPECT_EQ(testing::tableTexts(testing::packageContent(document).get(), "ProviderInfo"),
              (Rows{{"Dentist Name", "Dr. Jane Roe", "CDA Provider No.", "123456789"},
                    {"RCDSO No.", "54321", "Office No.", "042A"}}));
}

}
}
