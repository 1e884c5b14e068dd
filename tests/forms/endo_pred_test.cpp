// The root canal predetermination: its fill writes the tooth's findings, the chart, the fees and
// a narrative that carries the canal anatomy, the CBCT indication and the indications.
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
using Texts = std::vector<std::string>;

// Generates the form from a record alone. No dentist identity is passed here, so the provider
// numbers have their own test at the end.
engine::XmlDocument filledEndo(const Json& record) { return testing::generatedContent("endo_pred", record); }

Rows findings(xmlDoc* document) { return testing::tableTexts(document, "ClinicalFindings"); }
Rows fees(xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); }
// The paragraph list becomes the single row of a Rows, which gives text and tables the one
// signature that EndoCase::read needs.
Rows narrative(xmlDoc* document) { return {testing::narrativeParagraphs(document)}; }
// The documents ticked; the secondary coverage answer is tested on its own.
Rows ticked(xmlDoc* document) { return {testing::tickedBesideCoverage(document)}; }

// One row of the table of cases: the record goes in, read picks the part of the generated document
// to look at, and expected is compared with exactly what read returns.
struct EndoCase {
    // Becomes part of the GoogleTest test name through the lambda at the end of the suite, so it
    // must be unique there and hold only letters, digits and underscores.
    std::string name;
    // Holds just the keys a case is about. Absent keys are part of the input, as in
    // MissingFindingsStayEmpty, where procedure_type is left out and its cell is expected blank.
    Json record;
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

// GoogleTest prints a parameter through this operator, found by argument-dependent lookup, so it
// has to stay in the namespace of EndoCase. Without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const EndoCase& endoCase) { return out << endoCase.name; }

class EndoFill : public ::testing::TestWithParam<EndoCase> {};

TEST_P(EndoFill, WritesTheRecord) {
    engine::XmlDocument content = filledEndo(GetParam().record);
    // A fatal check, because the reader on the next line would otherwise be handed a null
    // document.
    ASSERT_NE(content.get(), nullptr) << "the root canal template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

// Mixes the three kinds of input the sentences depend on: a given value, a null one that must show
// as a dash, and a true flag that adds the CBCT sentence.
const Json ANATOMY_TOOTH = {{"calcification", "Mild"},
                            {"curvature", nullptr},
                            {"cbct_indicated", true},
                            {"indications", {"Spontaneous or lingering pain", "Deep caries near or into pulp"}}};
// The exact text expected for ANATOMY_TOOTH, with the indications joined by "; " and closed by one
// full stop. Two cases share it: one puts it after a narrative and a line break, the other expects
// it alone.
const std::string ANATOMY_SENTENCES =
    "Canal anatomy: calcification Mild, curvature —. CBCT indicated for this case. Indications: Spontaneous or "
    "lingering pain; Deep caries near or into pulp.";

// On the chart, tooth 26 is both treated and missing and keeps only the treatment mark. Anatomy
// sentences join the last paragraph after a single line break, while a blank line in the narrative
// separates paragraphs. Blank strings, a list of blanks and a false flag add no sentence. Fee
// totals add the fee column without multiplying by units: 1100 + 30.5 gives $1,130.50 although the
// second row has 2 units, and a null lab fee adds nothing, leaving $12.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndoFill,
    ::testing::Values(
        EndoCase{"FindingsAsText",
                 {{"tooth",
                   {{"number", "26"},
                    {"canals", 3},
                    {"procedure_type", "Retreatment"},
                    {"pulpal_dx", "Irreversible pulpitis"},
                    {"periapical_dx", "Chronic apical abscess"},
                    {"restorability", "Questionable"}}}},
                 findings,
                 {{"Tooth Number (FDI)", "26", "Canals", "3"},
                  {"Procedure Type", "Retreatment", "Restorability", "Questionable"},
                  {"Pulpal Diagnosis", "Irreversible pulpitis", "Periapical Diagnosis", "Chronic apical abscess"}}},
        EndoCase{"MissingFindingsStayEmpty",
                 {{"tooth", {{"number", nullptr}, {"canals", nullptr}, {"pulpal_dx", "Pulp necrosis"}}}},
                 findings,
                 {{"Tooth Number (FDI)", "", "Canals", ""},
                  {"Procedure Type", "", "Restorability", ""},
                  {"Pulpal Diagnosis", "Pulp necrosis", "Periapical Diagnosis", ""}}},
        EndoCase{"TreatedToothAndMissingTeethOnTheChart",
                 {{"tooth", {{"number", "26"}}}, {"missing_teeth", {"27", "26", "46"}}},
                 testing::chartMarks,
                 {{"26", "◆"}, {"27", "✗"}, {"46", "✗"}}},
        EndoCase{"NoToothMarksOnlyTheMissing",
                 {{"tooth", {{"number", ""}}}, {"missing_teeth", {"46"}}},
                 testing::chartMarks,
                 {{"46", "✗"}}},
        EndoCase{"AnatomyCbctAndIndicationsContinueTheNarrative",
                 {{"tooth", ANATOMY_TOOTH}, {"narrative", "See attached."}},
                 narrative,
                 {{"See attached.\n" + ANATOMY_SENTENCES}}},
        EndoCase{"SentencesFollowTheLastParagraph",
                 {{"tooth", {{"curvature", "Straight"}}}, {"narrative", "First.\n\nSecond."}},
                 narrative,
                 {{"First.", "Second.\nCanal anatomy: calcification —, curvature Straight."}}},
        EndoCase{"SentencesAloneWithoutANarrative", {{"tooth", ANATOMY_TOOTH}}, narrative, {{ANATOMY_SENTENCES}}},
        EndoCase{"NarrativeUnchangedWithoutFindings",
                 {{"tooth", {{"calcification", ""}, {"cbct_indicated", false}, {"indications", {" "}}}},
                  {"narrative", " Pain on biting. "}},
                 narrative,
                 {{"Pain on biting."}}},
        EndoCase{"FeeRowsWithTheirTotals",
                 {{"tooth", {{"number", "26"}}},
                  {"fees",
                   {{{"tooth", ""}, {"code", "33111"}, {"fee", 1100}, {"lab_fee", nullptr}, {"units", 1}},
                    {{"tooth", "26"}, {"code", "02111"}, {"fee", 30.5}, {"lab_fee", 12}, {"units", 2}}}}},
                 fees,
                 {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                  {"", "33111", "", "$1,100.00", "", "1"},
                  {"26", "02111", "", "$30.50", "$12.00", "2"},
                  {"TOTAL ESTIMATED FEE", "$1,130.50", "$12.00", ""}}},
        EndoCase{"DocumentsTickTheBoxesOfTheirLabels",
                 {{"supporting_documents", (*findFormData("endo_pred"))["supporting_documents"]}},
                 ticked,
                 {{"Bitewing radiograph", "Panoramic radiograph", "CBCT", "Intraoral photograph(s)",
                   "Periodontal charting", "Treatment plan printout"}}}),
    [](const auto& info) { return info.param.name; });

// Calls generateForm directly, since the dentist's name and numbers come from the identity
// argument and not from the record.
TEST(EndoDocument, CarriesThePatientAndTheSigningDentistsNumbers) {
    engine::DocumentIdentity identity;
    identity.dentist = "Dr. Jane Roe";
    // Order matters: the three entries are expected in the CDA, RCDSO and office cells, in that
    // sequence.
    identity.providerNumbers = {"123456789", "54321", "042A"};
    const std::string templateBytes = testing::shippedTemplate("endo_pred");
    // Stops here when the template cannot be read, so that a missing template is not reported as
    // wrong table contents.
    ASSERT_FALSE(templateBytes.empty());
    const Json record = {{"patient", {{"name", "Ada"}, {"date_of_birth", "1985-12-10"}}},
                         {"insurance", {{"carrier", "Acme Life"}}}};
    engine::XmlDocument content = testing::packageContent(generateForm("endo_pred", record, identity, templateBytes));
    EXPECT_EQ(testing::tableTexts(content.get(), "ProviderInfo"),
              (Rows{{"Dentist Name", "Dr. Jane Roe", "CDA Provider No.", "123456789"},
                    {"RCDSO No.", "54321", "Office No.", "042A"}}));
    // Read once and checked by row. The use of at() turns a table with too few rows into a test
    // failure by exception instead of an out-of-range read.
    const Rows patient = testing::tableTexts(content.get(), "PatientInfo");
    EXPECT_EQ(patient.at(0), (Texts{"Patient Name", "Ada", "Date of Birth", "December 10, 1985"}));
    // The record names only the carrier, so the carrier ID cell must stay empty while its label
    // remains.
    EXPECT_EQ(patient.at(3), (Texts{"Insurance Carrier", "Acme Life", "Carrier ID / EDI", ""}));
}

}
}
