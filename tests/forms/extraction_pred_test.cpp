// The extraction predetermination: its case overview, the narrative its description gives and the
// document the generic fill makes of it on the extraction template.
#include "forms/description.hpp"
#include "forms/dispatch.hpp"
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

// Stops at the intermediate data, before any template is involved, so the tests built on it check
// the derived values without needing the extraction template.
Json engineData(const Json& record) { return toEngineData("extraction_pred", record); }

// Both keys must be present, because reading a missing key from a const Json is not allowed. The
// tests therefore also rely on the grid being there for an empty record.
Json overview(const Json& engineData) { return engineData["grids"]["ClinicalFindings"]; }

// A record without secondary coverage ticks its "No" before the documents.
Texts withNo(Texts labels) {
    // The "No" goes to the front because the ticked labels are compared as an ordered list, not as
    // a set.
    labels.insert(labels.begin(), "No");
    return labels;
}

// Builds one row of the extractions list. Details left out become empty strings and not absent
// keys, so extraction("48") is a row with a tooth and four blank details.
Json extraction(const char* tooth, const char* classification = "", const char* angulation = "",
                const char* proximity = "", const char* notes = "") {
    return {{"tooth", tooth},
            {"classification", classification},
            {"angulation", angulation},
            {"proximity", proximity},
            {"notes", notes}};
}

// Pairs a list of ticked procedures with the four answers derived from it. An empty string in
// expected means the question stays open, which is different from "No".
struct AdjunctCase {
    std::string name;
    // May also be null, which the AbsentListLeavesAllOpen case uses in place of a list.
    Json procedures;
    Texts expected;  // Anesthesia, Sedation Planned, Socket Preservation?, Bone Graft Planned?
};

// Lets GoogleTest print the name of a failing case instead of its bytes.
std::ostream& operator<<(std::ostream& out, const AdjunctCase& adjunctCase) { return out << adjunctCase.name; }

class ExtractionAdjuncts : public ::testing::TestWithParam<AdjunctCase> {};

TEST_P(ExtractionAdjuncts, DecideTheAnaesthesiaAndGraftAnswers) {
    // The record holds nothing but the procedures, so no other field can influence the four
    // answers.
    const Json findings = overview(engineData({{"adjunctive_procedures", GetParam().procedures}}));
    // Each value is converted to a string on the way into Texts. A null or a number would throw,
    // so an open answer has to be an empty string.
    EXPECT_EQ((Texts{findings["Anesthesia"], findings["Sedation Planned"], findings["Socket Preservation?"],
                     findings["Bone Graft Planned?"]}),
              GetParam().expected);
}

// Once a procedure is ticked, the graft questions are answered, "No" unless the matching graft is
// in the list. The anaesthesia pair depends on its own two options: suturing alone leaves both
// open, local alone gives "No" for sedation, and sedation together with local gives the combined
// wording and "Yes". Grafts without an anaesthesia choice leave that pair open.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractionAdjuncts,
    ::testing::Values(AdjunctCase{"NoneTickedLeavesAllOpen", Json::array(), {"", "", "", ""}},
                      AdjunctCase{"AbsentListLeavesAllOpen", nullptr, {"", "", "", ""}},
                      AdjunctCase{"SuturingAloneAnswersTheGraftsNo", {"Suturing required"}, {"", "", "No", "No"}},
                      AdjunctCase{
                          "LocalOnly", {"Local anaesthesia only"}, {"Local anaesthesia only", "No", "No", "No"}},
                      AdjunctCase{"SedationOutranksLocal",
                                  {"Local anaesthesia only", "IV / oral conscious sedation"},
                                  {"Local + IV / oral sedation", "Yes", "No", "No"}},
                      AdjunctCase{"BothGrafts",
                                  {"Ridge preservation / socket graft", "Bone graft (alveolar augmentation)"},
                                  {"", "", "Yes", "Yes"}}),
    [](const auto& info) { return info.param.name; });

// Four entries go in and two count. The blank tooth " " and the entry that is a plain string are
// skipped, so the teeth are 38 and 48 and the count is the text "2".
TEST(ExtractionEngineData, CountsAndNamesOnlyTheRowsWithATooth) {
    const Json data =
        engineData({{"narrative", "  Impacted third molars.  "},
                    {"case_indication", "Third-molar removal (impaction)"},
                    {"extractions",
                     {extraction("38", "Impacted — partial bony", "Mesioangular", "Close to IAN", "roots near canal"),
                      extraction("48"), extraction(" "), "not a row"}},
                    {"adjunctive_procedures", {"Sectioning of tooth required", "Suturing required"}}});
    EXPECT_EQ(data["target_teeth"], Json({"38", "48"}));
    EXPECT_EQ(overview(data)["Number of Teeth to Extract"], "2");
    EXPECT_EQ(overview(data)["Primary Reason"], "Third-molar removal (impaction)");
    // The narrative is trimmed first, then each derived sentence starts on a new line. Details are
    // joined by commas with the notes in brackets, and tooth 48, which has no details, shows a
    // dash. The case indication is absent here because it goes to the Primary Reason cell.
    EXPECT_EQ(data["narrative"],
              "Impacted third molars.\n"
              "Planned extractions — 38: Impacted — partial bony, Mesioangular, Close to IAN (roots near canal); "
              "48: —.\n"
              "Surgical / adjunctive procedures planned: Sectioning of tooth required; Suturing required.");
}

// Each part must exist with its own empty type even when the record has no keys, so that later
// steps find an object, a list or a string where they expect one.
TEST(ExtractionEngineData, AnEmptyRecordGivesEmptyParts) {
    const Json empty = engineData(Json::object());
    EXPECT_EQ(empty["patient"], Json::object());
    EXPECT_EQ(empty["missing_teeth"], Json::array());
    EXPECT_EQ(empty["target_teeth"], Json::array());
    // No extractions give a blank and not "0", so the form does not state a count nobody entered.
    EXPECT_EQ(overview(empty)["Number of Teeth to Extract"], "");
    EXPECT_EQ(empty["narrative"], "");
    EXPECT_EQ(empty["fees"], Json::array());
}

// Combines the overlaps that the document test depends on: tooth 38 is both missing and to be
// extracted, the third extraction row has no tooth, and each fee row leaves one of its two amounts
// null. Changing a value here changes the expected tables below.
const Json FULL_RECORD = {
    {"patient", {{"name", "Ada Lovelace"}}},
    {"insurance", {{"carrier", "Acme Life"}}},
    {"missing_teeth", {"18", "38", "46"}},
    {"date", "2026-02-01"},
    {"narrative", "Lower third molars impacted."},
    {"case_indication", "Third-molar removal (impaction)"},
    {"extractions", {extraction("38", "Impacted — complete bony"), extraction("48"), extraction("")}},
    {"adjunctive_procedures", {"IV / oral conscious sedation", "Ridge preservation / socket graft"}},
    {"indications", {"Pericoronitis (recurrent or acute)"}},
    {"fees",
     {{{"tooth", "38"},
       {"code", "71249"},
       {"description", "Complete bony"},
       {"units", 1},
       {"fee", 538.75},
       {"lab_fee", nullptr}},
      {{"tooth", "N/A"},
       {"code", "92211"},
       {"description", "Ridge preservation"},
       {"units", nullptr},
       {"fee", nullptr},
       {"lab_fee", 185}}}},
    {"supporting_documents", {"Panoramic radiograph", "Medical clearance letter (if applicable)"}}};

TEST(ExtractionDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = testing::generatedContent("extraction_pred", FULL_RECORD);
    ASSERT_NE(content.get(), nullptr) << "the extraction template is not built";
    xmlDoc* document = content.get();
    // Two of the three extraction rows name a tooth, hence "2". Sedation and the socket graft are
    // ticked, which answers three questions, and the bone graft becomes "No" because the list is
    // not empty.
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings"),
              (Rows{{"Number of Teeth to Extract", "2", "Primary Reason", "Third-molar removal (impaction)"},
                    {"Anesthesia", "Local + IV / oral sedation", "Sedation Planned", "Yes"},
                    {"Socket Preservation?", "Yes", "Bone Graft Planned?", "No"}}));
    // 38 is both missing and to be extracted: the extraction mark wins.
    EXPECT_EQ(testing::chartMarks(document), (Rows{{"18", "✗"}, {"48", "◆"}, {"46", "✗"}, {"38", "◆"}}));
    // Null amounts give empty cells and add nothing to the totals, so each total equals the single
    // amount in its column: 538.75 and 185.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"38", "71249", "Complete bony", "$538.75", "", "1"},
                    {"N/A", "92211", "Ridge preservation", "", "$185.00", ""},
                    {"TOTAL ESTIMATED FEE", "$538.75", "$185.00", ""}}));
    // One paragraph is expected, because the parts are joined by single line breaks. Their order
    // is fixed: the narrative, the extractions, the procedures, then the indications.
    EXPECT_EQ(testing::narrativeParagraphs(document),
              (Texts{"Lower third molars impacted.\nPlanned extractions — 38: Impacted — complete bony; 48: —.\n"
                     "Surgical / adjunctive procedures planned: IV / oral conscious sedation; Ridge preservation / "
                     "socket graft.\nClinical indications: Pericoronitis (recurrent or acute)."}));
    EXPECT_EQ(testing::tickedLabels(document), withNo(FULL_RECORD["supporting_documents"].get<Texts>()));
}

// Takes the options from the form's own description, so an option whose label has no matching box
// in the template makes the lists differ. The boxes must also come in the order of the options.
TEST(ExtractionDocument, EveryDocumentOptionTicksItsOwnBox) {
    const Json options = (*findDescription("extraction_pred"))["supporting_documents"];
    engine::XmlDocument content = testing::generatedContent("extraction_pred", {{"supporting_documents", options}});
    ASSERT_NE(content.get(), nullptr) << "the extraction template is not built";
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo(options.get<Texts>()));
}

}
}
