// The night guard predetermination: the narrative of findings and procedures its description
// gives, and the document the generic fill makes of it on the night guard template.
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
    // The list is taken by value, so the caller's labels stay as they are and the new entry goes
    // in front of them.
    labels.insert(labels.begin(), "No");
    return labels;
}

// One record and the exact narrative it must give. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct NarrativeCase {
    std::string name;
    Json record;
    std::string expected;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const NarrativeCase& narrativeCase) { return out << narrativeCase.name; }

class NightguardNarrative : public ::testing::TestWithParam<NarrativeCase> {};

// The comparison stops at the engine data, so these cases need no template and run in a build that
// has none.
TEST_P(NightguardNarrative, GathersTheFindingsNotesAndProcedures) {
    // The narrative must be present as a string even for an empty record, because a JSON null does
    // not compare equal to "".
    EXPECT_EQ(toEngineData("nightguard_pred", GetParam().record)["narrative"], GetParam().expected);
}

// The parts run in a fixed order: narrative, findings sentence, notes, procedures, joined by
// single line breaks. A null finding is left out, but "None" is an answer and is written. With
// clicking null and notes "", nothing remains but the trimmed narrative, with no empty sentence or
// trailing line break. Findings are listed in their fixed order and parted by semicolons, since a
// value such as "Generalised, mild" has a comma of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, NightguardNarrative,
    ::testing::Values(
        NarrativeCase{"NothingButTheNarrative",
                      {{"narrative", "  Grinding reported.  "},
                       {"findings", {{"clicking", nullptr}, {"notes", ""}}},
                       {"adjunctive_procedures", Json::array()}},
                      "Grinding reported."},
        NarrativeCase{"ChosenFindingsOnly",
                      {{"findings", {{"clicking", "Right side"}, {"deviation", "To the right on opening"}}}},
                      "Clinical findings — TMJ clicking: Right side; mandibular deviation: To the right on opening."},
        NarrativeCase{"NoneCountsAsAFinding",
                      {{"findings", {{"crepitus", "None"}, {"tooth_wear", "None observed"}}}},
                      "Clinical findings — TMJ crepitus: None; wear facets / tooth wear: None observed."},
        NarrativeCase{"NotesWithoutFindingsFollowTheNarrative",
                      {{"narrative", "Grinding reported."}, {"findings", {{"notes", "Click at 22mm."}}}},
                      "Grinding reported.\nClick at 22mm."},
        NarrativeCase{"EveryPartInOrder",
                      {{"narrative", "Grinding reported."},
                       {"findings",
                        {{"clicking", "Bilateral"},
                         {"crepitus", "Left side"},
                         {"deviation", "None"},
                         {"limited_opening", "Yes (< 35 mm)"},
                         {"muscle_pain", "Masseter"},
                         {"tooth_wear", "Generalised, mild"},
                         {"notes", "Tender right masseter."}}},
                       {"adjunctive_procedures", {"Photographs of wear facets", "Post-insertion review at 1 week"}}},
                      "Grinding reported.\nClinical findings — TMJ clicking: Bilateral; TMJ crepitus: Left side; "
                      "mandibular deviation: None; limited opening: Yes (< 35 mm); pain on muscle palpation: Masseter; "
                      "wear facets / tooth wear: Generalised, mild.\nTender right masseter.\nAdjunctive / follow-up "
                      "procedures: Photographs of wear facets; Post-insertion review at 1 week."},
        NarrativeCase{"AnEmptyRecord", Json::object(), ""}),
    [](const auto& info) { return info.param.name; });

// The gaps are deliberate: the severity is null, the second fee row has blank text and null
// amounts, and one supporting document has no box on this template. Each must leave its place
// empty without disturbing its neighbours.
const Json FULL_RECORD = {
    {"patient", {{"name", "Ada Lovelace"}}},
    {"case",
     {{"appliance_type", "Hard occlusal splint (Michigan / stabilization)"},
      {"arch", "Maxillary"},
      {"primary_indication", "Bruxism (sleep)"},
      {"bruxism_severity", nullptr},
      {"fabrication_method", "Chairside"},
      {"wear_schedule", "Nightly during sleep"}}},
    {"findings", {{"clicking", "Right side"}}},
    {"narrative", "Grinding reported."},
    {"indications", {"Documented bruxism / parafunctional clenching"}},
    {"fees",
     {{{"tooth", "N/A"},
       {"code", "14611"},
       {"description", "Occlusal guard"},
       {"units", 1},
       {"fee", 685},
       {"lab_fee", 210.5}},
      {{"tooth", "N/A"}, {"code", ""}, {"description", ""}, {"units", 1}, {"fee", nullptr}, {"lab_fee", nullptr}}}},
    {"supporting_documents", {"TMJ examination notes", "Periapical radiograph"}}};

TEST(NightguardDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = testing::generatedContent("nightguard_pred", FULL_RECORD);
    // The assertion ends the test here, because the reads below need a parsed document.
    ASSERT_NE(content.get(), nullptr) << "the night guard template is not built";
    // A borrowed pointer: content still owns the tree and has to outlive each use of it.
    xmlDoc* document = content.get();
    // Each row holds label, value, label, value. The null severity keeps its label and gets an
    // empty value cell.
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings"),
              (Rows{{"Appliance Type", "Hard occlusal splint (Michigan / stabilization)", "Arch", "Maxillary"},
                    {"Primary Indication", "Bruxism (sleep)", "Bruxism Severity", ""},
                    {"Fabrication Method", "Chairside", "Patient Wear Schedule", "Nightly during sleep"}}));
    // The second findings grid and the tooth chart, which other predetermination templates may
    // carry, must not appear here at all, not even empty.
    EXPECT_EQ(engine::xpathFirst(document, "//table:table[@table:name='ClinicalFindings2']"), nullptr);
    EXPECT_EQ(engine::xpathFirst(document, "//table:table[@table:name='UpperArch']"), nullptr);
    // Null amounts print as blanks and add nothing, so the totals are 685 + nothing = $685.00 and
    // 210.5 + nothing = $210.50. The otherwise blank row still shows its tooth and unit count, and
    // units are not totalled.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"N/A", "14611", "Occlusal guard", "$685.00", "$210.50", "1"},
                    {"N/A", "", "", "", "", "1"},
                    {"TOTAL ESTIMATED FEE", "$685.00", "$210.50", ""}}));
    // All three sentences are in one paragraph, parted by line breaks. The findings come before
    // the indications, which follow whatever narrative the record has already produced.
    EXPECT_EQ(testing::narrativeParagraphs(document),
              (Texts{"Grinding reported.\nClinical findings — TMJ clicking: Right side.\nClinical indications: "
                     "Documented bruxism / parafunctional clenching."}));
    // A crown document label is not among the night guard's boxes.
    EXPECT_EQ(testing::tickedLabels(document), (Texts{"No", "TMJ examination notes"}));
}

// Measurements and chart marks belong to other forms; this template has no place for them.
TEST(NightguardDocument, FindingsOfOtherFormsAreIgnored) {
    // This test hands engine data straight to the fill instead of starting from a record, so
    // values that a night guard record would not yield can still reach the template.
    const std::string templateBytes = testing::shippedTemplate("nightguard_pred");
    ASSERT_FALSE(templateBytes.empty()) << "the night guard template is not built";
    const Json engineData = {{"case2", {{"Overjet", "6 mm"}}}, {"target_teeth", {"36"}}, {"missing_teeth", {"46"}}};
    engine::XmlDocument content = testing::packageContent(
        generateFormDocument(templateBytes, "nightguard_pred", engineData, engine::DocumentIdentity{}));
    // The search covers the character data of the whole document, so a stray value would be found
    // in whichever table or paragraph it landed.
    const std::string text = engine::characterData(xmlDocGetRootElement(content.get()));
    EXPECT_EQ(text.find("6 mm"), std::string::npos);
    EXPECT_EQ(text.find("◆"), std::string::npos);
}

// The options come from the form's own description, so one added there without a matching box in
// the template fails this test. The comparison also fixes the order: the ticked labels must read
// in the order the description lists them.
TEST(NightguardDocument, EveryDocumentOptionTicksItsOwnBox) {
    const Json options = (*findDescription("nightguard_pred"))["supporting_documents"];
    engine::XmlDocument content = testing::generatedContent("nightguard_pred", {{"supporting_documents", options}});
    ASSERT_NE(content.get(), nullptr) << "the night guard template is not built";
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo(options.get<Texts>()));
}

}
}
