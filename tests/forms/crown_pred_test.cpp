// The crown predetermination: its options agree with the template, and its fill writes what the
// record says into the crown template.
#include "forms/description.hpp"

#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;
using Texts = std::vector<std::string>;

// The result may hold no document when the template is not built, so callers assert on get()
// before reading from it.
engine::XmlDocument filledCrown(const Json& record) { return testing::generatedContent("crown_pred", record); }

TEST(CrownCatalogue, EveryOptionTheDocumentShowsHasABoxOfItsLabel) {
    engine::XmlDocument content = testing::packageContent(testing::shippedTemplate("crown_pred"));
    ASSERT_NE(content.get(), nullptr) << "the crown template is not built";
    // A multiset keeps repeated labels, so a count of exactly 1 catches both an option without a
    // box and a label used by two boxes.
    std::multiset<std::string> labels;
    for (xmlNode* box : engine::xpathAll(content.get(), "//form:checkbox"))
        labels.insert(engine::attribute(box, "form", "label"));
    for (const char* list : {"previous_restoration", "pulpal", "periodontal", "indications", "supporting_documents"})
        for (const Json& option : (*findFormData("crown_pred"))[list])
            EXPECT_EQ(labels.count(option.get<std::string>()), 1u) << list << ": " << option;
    EXPECT_EQ((*findFormData("crown_pred"))["surfaces"], Json({"M", "O", "I", "D", "B", "V", "L"}));
}

// A finding cell: its bold texts, then how many boxes it still shows.
std::function<Rows(xmlDoc*)> findingCell(std::size_t row, std::size_t cell) {
    // Row and cell are captured by value, since the returned function runs long after this call
    // has ended.
    return [row, cell](xmlDoc* document) {
        return Rows{testing::boldIn(document, "ClinicalFindings", row, cell),
                    {std::to_string(testing::boxesIn(document, "ClinicalFindings", row, cell))}};
    };
}

// These small readers share one signature, so a case can name the part of the document it
// compares.
Rows fees(xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); }
// The documents ticked; the secondary coverage answer is tested on its own.
Rows ticked(xmlDoc* document) { return {testing::tickedBesideCoverage(document)}; }
// Reads the first row only; at() throws if the table is missing its rows.
Rows toothRow(xmlDoc* document) { return {testing::tableTexts(document, "ClinicalFindings").at(0)}; }

const Texts FEE_HEADER = {"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"};

// One row of the table: the record is filled into the template, read extracts one part of the
// result, and expected is what that part must hold. The name becomes the test's name, so it has to
// be alphanumeric.
struct CrownCase {
    std::string name;
    Json record;
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

// GoogleTest prints a failing case through this operator, which gives its name instead of the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CrownCase& crownCase) { return out << crownCase.name; }

class CrownFill : public ::testing::TestWithParam<CrownCase> {};

TEST_P(CrownFill, WritesTheRecord) {
    engine::XmlDocument content = filledCrown(GetParam().record);
    ASSERT_NE(content.get(), nullptr) << "the crown template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

// Used both as the record's choice and as the expected ticks, so the boxes must come back in the
// order of this list.
const Json ALL_DOCUMENTS = (*findFormData("crown_pred"))["supporting_documents"];

INSTANTIATE_TEST_SUITE_P(
    Cases, CrownFill,
    ::testing::Values(
        CrownCase{"CrownedToothAndMissingTeethOnTheChart",
                  {{"tooth", {{"number", "16"}}}, {"missing_teeth", {"18", "28"}}},
                  testing::chartMarks,
                  {{"18", "✗"}, {"16", "◆"}, {"28", "✗"}}},
        CrownCase{"CrownedToothMarkedMissingStaysTheCrown",
                  {{"tooth", {{"number", "16"}}}, {"missing_teeth", {"16", "46"}}},
                  testing::chartMarks,
                  {{"16", "◆"}, {"46", "✗"}}},
        CrownCase{"NoToothNumberMarksOnlyTheMissing",
                  {{"tooth", {{"number", nullptr}}}, {"missing_teeth", {"46"}}},
                  testing::chartMarks,
                  {{"46", "✗"}}},
        CrownCase{"ToothAndLongDateOfService",
                  {{"tooth", {{"number", "16"}, {"date_of_service", "2026-03-05"}}}},
                  toothRow,
                  {{"Tooth Number (FDI)", "16", "Date of Service (est.)", "March 5, 2026"}}},
        CrownCase{"ChosenSurfacesAreBoldAndTheirBoxesGone",
                  {{"tooth", {{"surfaces", {"M", "O", "D"}}}}},
                  findingCell(1, 1),
                  {{"M", "O", "D"}, {"0"}}},
        CrownCase{"SurfacesIAndVMatchInsideTheirPairs",
                  {{"tooth", {{"surfaces", {"I", "V"}}}}},
                  findingCell(1, 1),
                  {{"I", "V"}, {"0"}}},
        CrownCase{"NoSurfaceKeepsEveryBox", {{"tooth", {{"surfaces", Json::array()}}}}, findingCell(1, 1), {{}, {"6"}}},
        CrownCase{"ABlankSurfaceIsNoChoice", {{"tooth", {{"surfaces", {""}}}}}, findingCell(1, 1), {{}, {"6"}}},
        CrownCase{"RadioValueIsBoldAsAWholePhrase",
                  {{"tooth", {{"pulpal", "RCT planned"}}}},
                  findingCell(2, 1),
                  {{"RCT planned"}, {"0"}}},
        CrownCase{"UnchosenPeriodontalKeepsItsBoxes",
                  {{"tooth", {{"pulpal", "RCT planned"}, {"periodontal", nullptr}}}},
                  findingCell(2, 3),
                  {{}, {"4"}}},
        CrownCase{"PreviousRestorationInBold",
                  {{"tooth", {{"previous_restoration", "Crown (replacement)"}}}},
                  findingCell(1, 3),
                  {{"Crown (replacement)"}, {"0"}}},
        CrownCase{"FeeTotalsAndTheCrownedToothForRowsWithoutOne",
                  {{"tooth", {{"number", "16"}}},
                   {"fees",
                    {{{"code", "27211"}, {"description", "Crown"}, {"fee", 1000}, {"lab_fee", 250}, {"units", 1}},
                     {{"tooth", ""}, {"code", "25111"}, {"fee", nullptr}, {"lab_fee", nullptr}, {"units", nullptr}},
                     {{"tooth", "17"}, {"code", "02111"}, {"fee", 30.5}, {"units", 2}}}}},
                  fees,
                  {FEE_HEADER,
                   {"16", "27211", "Crown", "$1,000.00", "$250.00", "1"},
                   {"", "25111", "", "", "", ""},
                   {"17", "02111", "", "$30.50", "", "2"},
                   {"TOTAL ESTIMATED FEE", "$1,030.50", "$250.00", ""}}},
        CrownCase{"AllTenDocumentsTickTheirBoxesButNotOther",
                  {{"supporting_documents", ALL_DOCUMENTS}},
                  ticked,
                  {ALL_DOCUMENTS.get<Texts>()}},
        CrownCase{"ChosenIndicationsAreTicked",
                  {{"tooth", {{"indications", {"Cracked tooth syndrome", "Developmental defect"}}}}},
                  ticked,
                  {{"Cracked tooth syndrome", "Developmental defect"}}}),
    [](const auto& info) { return info.param.name; });

// The blank line separates paragraphs and leaves no empty one between them.
TEST(CrownFill, NarrativeKeepsItsParagraphs) {
    engine::XmlDocument content = filledCrown({{"narrative", "Tooth 16 has a failing MOD amalgam.\n\nCusp cracked."}});
    ASSERT_NE(content.get(), nullptr);
    EXPECT_EQ(testing::narrativeParagraphs(content.get()),
              (Texts{"Tooth 16 has a failing MOD amalgam.", "Cusp cracked."}));
}

TEST(CrownDocument, CarriesTheSigningDentistsNamesAndNumbers) {
    engine::DocumentIdentity identity;
    identity.dentist = "Dr. Jane Roe";
    // The order matters: the numbers fill the CDA, RCDSO and Office cells by position.
    identity.providerNumbers = {"123456789", "54321", "042A"};
    const std::string templateBytes = testing::shippedTemplate("crown_pred");
    // An unbuilt template is a failure here, not a skip.
    ASSERT_FALSE(templateBytes.empty());
    const std::string document = generateForm("crown_pred", {{"patient", {{"name", "Ada"}}}}, identity, templateBytes);
    engine::XmlDocument content = testing::packageContent(document);
    EXPECT_EQ(testing::tableTexts(content.get(), "ProviderInfo"),
              (Rows{{"Dentist Name", "Dr. Jane Roe", "CDA Provider No.", "123456789"},
                    {"RCDSO No.", "54321", "Office No.", "042A"}}));
    // A missing date of birth leaves its cell empty while the label stays.
    EXPECT_EQ(testing::tableTexts(content.get(), "PatientInfo").at(0),
              (Texts{"Patient Name", "Ada", "Date of Birth", ""}));
}

}
}
