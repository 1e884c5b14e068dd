// The orthodontic predetermination: its measurements, its indications with the findings, and the
// document its description makes on the orthodontic template.
#include "forms/description.hpp"

#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;
using Texts = std::vector<std::string>;

// A record without secondary coverage ticks its "No" before the documents.
Texts withNo(Texts labels) {
    // Works on its own copy, so a list passed from a record or from the options is not changed.
    labels.insert(labels.begin(), "No");
    return labels;
}

// The cephalometric member alone is varied; it is Json and not a fixed struct so that a case can
// hold null, text or an array where a number belongs.
struct MeasurementCase {
    std::string name;
    Json cephalometric;
    Texts expected;  // Overjet, Overbite, Midline Deviation, Crowding / Spacing
};

// Lets GoogleTest show the case by name in a failure message instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const MeasurementCase& measurementCase) {
    return out << measurementCase.name;
}

class OrthoMeasurements : public ::testing::TestWithParam<MeasurementCase> {};

// Reads the values back from the finished document, so both the formatting of the number and its
// placing in the right cell are checked.
TEST_P(OrthoMeasurements, CarryTheirUnits) {
    engine::XmlDocument content =
        testing::generatedContent("ortho_pred", {{"cephalometric", GetParam().cephalometric}});
    ASSERT_NE(content.get(), nullptr) << "the orthodontic template is not built";
    // The grid has a label in columns 0 and 2 and its value in columns 1 and 3.
    const Rows measured = testing::tableTexts(content.get(), "ClinicalFindings2");
    // The first two rows give the four values in the order of the expected list. Access by at()
    // turns a grid with too few rows or cells into a test failure by exception instead of a read
    // past the end.
    EXPECT_EQ((Texts{measured.at(0).at(1), measured.at(0).at(3), measured.at(1).at(1), measured.at(1).at(3)}),
              GetParam().expected);
}

// Millimetres take a space before the unit and the percent sign does not. Zero is a real
// measurement and prints "0 mm" or "0%", while null, empty and blank text print nothing, not even
// the unit. Text is read as a number and written afresh, so "6.50" becomes "6.5 mm". "NaN" has to
// be refused explicitly where a number parser would accept it. The last case puts null in place of
// the whole object, which must count as having no measurements.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrthoMeasurements,
    ::testing::Values(
        MeasurementCase{"DecimalsAndNegatives",
                        {{"overjet_mm", 6.5}, {"overbite_pct", 40}, {"midline_deviation_mm", 1.5}, {"crowding_mm", -3}},
                        {"6.5 mm", "40%", "1.5 mm", "-3 mm"}},
        MeasurementCase{"ZeroIsAMeasurement", {{"overjet_mm", 0}, {"overbite_pct", 0}}, {"0 mm", "0%", "", ""}},
        MeasurementCase{"NullAndBlankAreNone",
                        {{"overjet_mm", nullptr}, {"overbite_pct", ""}, {"midline_deviation_mm", "  "}},
                        {"", "", "", ""}},
        MeasurementCase{"NumbersStoredAsTextKeepTheirValue", {{"overjet_mm", "6.50"}}, {"6.5 mm", "", "", ""}},
        MeasurementCase{"TextThatIsNoNumberIsLeftOut",
                        {{"overjet_mm", "NaN"}, {"overbite_pct", "lots"}, {"crowding_mm", Json::array()}},
                        {"", "", "", ""}},
        MeasurementCase{"NoMeasurementsAtAll", nullptr, {"", "", "", ""}}),
    [](const auto& info) { return info.param.name; });

// Holds a whole record, since the narrative, the indications and the cephalometric findings all
// feed the same paragraphs.
struct IndicationsCase {
    std::string name;
    Json record;
    Texts expected;  // the narrative's paragraphs
};

std::ostream& operator<<(std::ostream& out, const IndicationsCase& indicationsCase) {
    return out << indicationsCase.name;
}

class OrthoIndications : public ::testing::TestWithParam<IndicationsCase> {};

// The findings are joined by commas into a single item, and that item goes last in the semicolon
// list. Deep bite and Rotations after one indication therefore read "Functional — speech; Deep
// bite, Rotations.", two items and not three.
TEST_P(OrthoIndications, TakeTheFindingsAsTheirLastItem) {
    engine::XmlDocument content = testing::generatedContent("ortho_pred", GetParam().record);
    ASSERT_NE(content.get(), nullptr) << "the orthodontic template is not built";
    EXPECT_EQ(testing::narrativeParagraphs(content.get()), GetParam().expected);
}

// An empty line in the narrative starts a new paragraph, while the indications continue the last
// paragraph after a line break. "Class II malocclusion.", an empty line and "Deep bite." thus make
// two paragraphs, the second ending in the indications. A blank narrative adds no empty paragraph
// or leading line break, and a blank indication leaves no doubled semicolon.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrthoIndications,
    ::testing::Values(
        IndicationsCase{
            "FindingsJoinAsOneItem",
            {{"indications", {"Functional — speech"}}, {"cephalometric", {{"findings", {"Deep bite", "Rotations"}}}}},
            {"Clinical indications: Functional — speech; Deep bite, Rotations."}},
        IndicationsCase{
            "FindingsAlone", {{"cephalometric", {{"findings", {"Deep bite"}}}}}, {"Clinical indications: Deep bite."}},
        IndicationsCase{"NoFindings",
                        {{"indications", {"Functional — speech"}}, {"cephalometric", {{"findings", Json::array()}}}},
                        {"Clinical indications: Functional — speech."}},
        IndicationsCase{
            "BlankIndicationsDropOut",
            {{"narrative", "  "}, {"indications", {"Functional — speech", "", "Functional — airway / breathing"}}},
            {"Clinical indications: Functional — speech; Functional — airway / breathing."}},
        IndicationsCase{
            "IndicationsFollowTheLastParagraphOnANewLine",
            {{"narrative", "  Class II malocclusion.\n\nDeep bite.  "}, {"indications", {"Functional — speech"}}},
            {"Class II malocclusion.", "Deep bite.\nClinical indications: Functional — speech."}},
        IndicationsCase{"ABlankNarrativeLeavesOnlyTheIndications",
                        {{"narrative", "   "}, {"cephalometric", {{"findings", {"Deep bite"}}}}},
                        {"Clinical indications: Deep bite."}}),
    [](const auto& info) { return info.param.name; });

// The record also holds a null narrative, a null skeletal pattern and a missing tooth, so one
// document shows that ordinary values are written and that these three leave no trace.
TEST(OrthoDocument, WritesTheClassificationAndTicksTheRecordsObtained) {
    engine::XmlDocument content =
        testing::generatedContent("ortho_pred", {{"case",
                                                  {{"duration_months", 24},
                                                   {"angle_class", "Class II Division 1"},
                                                   {"skeletal_pattern", nullptr},
                                                   {"phase", "Retention only"},
                                                   {"treatment_type", "Clear aligner therapy"}}},
                                                 {"narrative", nullptr},
                                                 {"records_attached", {"Panoramic radiograph"}},
                                                 {"missing_teeth", {"36"}}});
    ASSERT_NE(content.get(), nullptr) << "the orthodontic template is not built";
    // The duration is stored as the number 24 and gains its unit on the way to the cell. The last
    // row has one pair, so its other two cells stay empty.
    EXPECT_EQ(testing::tableTexts(content.get(), "ClinicalFindings"),
              (Rows{{"Angle Classification", "Class II Division 1", "Skeletal Pattern", ""},
                    {"Treatment Phase", "Retention only", "Appliance / Treatment Type", "Clear aligner therapy"},
                    {"Estimated Duration", "24 months", "", ""}}));
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo({"Panoramic radiograph"}));
    // An empty list of marks is expected although the record names tooth 36 as missing.
    EXPECT_EQ(testing::chartMarks(content.get()), Rows{});
}

// Each fee row lacks a different amount, so the fee total and the lab fee total each rest on one
// row. The arch length discrepancy is text with its own unit, unlike the numbers beside it, and
// the null phase and midline deviation test empty cells among filled ones.
const Json FULL_RECORD = {
    {"patient", {{"name", "Ada Lovelace"}}},
    {"case", {{"duration_months", 24}, {"angle_class", "Class II Division 1"}, {"phase", nullptr}}},
    {"cephalometric",
     {{"overjet_mm", 6.5},
      {"overbite_pct", 40},
      {"midline_deviation_mm", nullptr},
      {"crowding_mm", -3},
      {"arch_length_discrepancy", "-4mm upper"},
      {"findings", {"Deep bite", "Rotations"}}}},
    {"narrative", "Class II Div 1 malocclusion."},
    {"indications", {"Functional — speech"}},
    {"records_attached", {"Panoramic radiograph", "Alginate impressions"}},
    {"fees",
     {{{"tooth", "N/A"},
       {"code", "81101"},
       {"description", "Comprehensive"},
       {"units", 1},
       {"fee", 6450},
       {"lab_fee", nullptr}},
      {{"tooth", "N/A"},
       {"code", "81501"},
       {"description", "Retainers"},
       {"units", 2},
       {"fee", nullptr},
       {"lab_fee", 320}}}}};

TEST(OrthoDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = testing::generatedContent("ortho_pred", FULL_RECORD);
    ASSERT_NE(content.get(), nullptr) << "the orthodontic template is not built";
    xmlDoc* document = content.get();
    // Neither the dentist's name nor the provider number is in the record; they are supplied by
    // the fixture and must reach the document by a separate way.
    EXPECT_EQ(testing::tableTexts(document, "ProviderInfo")[0],
              (Texts{"Dentist Name", "Dr. Jane Roe", "CDA Provider No.", "123456789"}));
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings"),
              (Rows{{"Angle Classification", "Class II Division 1", "Skeletal Pattern", ""},
                    {"Treatment Phase", "", "Appliance / Treatment Type", ""},
                    {"Estimated Duration", "24 months", "", ""}}));
    // The discrepancy is copied as it was typed, "-4mm upper", with no unit added, whereas -3 is
    // written as "-3 mm".
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings2"),
              (Rows{{"Overjet", "6.5 mm", "Overbite", "40%"},
                    {"Midline Deviation", "", "Crowding / Spacing", "-3 mm"},
                    {"Arch Length Discrepancy", "-4mm upper", "", ""}}));
    // Amounts get a thousands separator and two decimals. The second row has 2 units and a lab fee
    // of 320, and its total is still $320.00: amounts are added as entered and not multiplied by
    // the units.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"N/A", "81101", "Comprehensive", "$6,450.00", "", "1"},
                    {"N/A", "81501", "Retainers", "", "$320.00", "2"},
                    {"TOTAL ESTIMATED FEE", "$6,450.00", "$320.00", ""}}));
    // With one narrative paragraph, the indications and findings join it after a line break, so a
    // single paragraph is expected.
    EXPECT_EQ(
        testing::narrativeParagraphs(document),
        (Texts{"Class II Div 1 malocclusion.\nClinical indications: Functional — speech; Deep bite, Rotations."}));
    // Both labels come from the record itself, so the boxes must be ticked in the same order as
    // the record lists them.
    EXPECT_EQ(testing::tickedLabels(document), withNo(FULL_RECORD["records_attached"].get<Texts>()));
}

// The template has no chart: teeth given to the fill mark nothing and fail nothing.
TEST(OrthoDocument, ChartDataMarksNothing) {
    // The fill is called directly with engine data, so the teeth reach it whatever the conversion
    // from a record would keep.
    const std::string templateBytes = testing::shippedTemplate("ortho_pred");
    ASSERT_FALSE(templateBytes.empty()) << "the orthodontic template is not built";
    // Tooth 36 is in both lists on purpose: a tooth that is both target and missing must cause no
    // trouble either.
    const Json engineData = {{"target_teeth", {"36"}}, {"missing_teeth", {"36", "46"}}};
    engine::XmlDocument content = testing::packageContent(
        generateFormDocument(templateBytes, "ortho_pred", engineData, engine::DocumentIdentity{}));
    EXPECT_EQ(testing::chartMarks(content.get()), Rows{});
    // Confirms the reason for the empty result above: the template has no upper arch table in
    // which a mark could stand.
    EXPECT_EQ(engine::xpathFirst(content.get(), "//table:table[@table:name='UpperArch']"), nullptr);
}

// Taking the options from the form data keeps the test in step with it: a label that is added or
// reworded there must also match a box in the template.
TEST(OrthoDocument, EveryRecordObtainedTicksItsOwnBox) {
    const Json options = (*findFormData("ortho_pred"))["records_attached"];
    engine::XmlDocument content = testing::generatedContent("ortho_pred", {{"records_attached", options}});
    ASSERT_NE(content.get(), nullptr) << "the orthodontic template is not built";
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo(options.get<Texts>()));
}

}
}
