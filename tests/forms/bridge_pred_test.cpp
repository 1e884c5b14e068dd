// The bridge predetermination: the engine data its description gives, and the document the
// generic fill makes of it on the bridge template.
#include "forms/description.hpp"
#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;
using Texts = std::vector<std::string>;

// A record without secondary coverage ticks its "No" before the documents.
Texts withNo(Texts labels) {
    // Label lists are compared in order, so "No" has to stand at the front. The parameter is a
    // copy, which leaves the caller's list as it was.
    labels.insert(labels.begin(), "No");
    return labels;
}

// Stops at the engine data: no template bytes are needed here, so a mapping error shows up apart
// from any error in the fill.
Json engineData(const Json& record) { return toEngineData("bridge_pred", record); }

// The parameter is const, so operator[] can't add a missing key: "grids" and "ClinicalFindings"
// must both be in the data. The grid comes back as a copy that isn't const, where an absent label
// reads as null, and null is not equal to "".
Json findings(const Json& engineData) { return engineData["grids"]["ClinicalFindings"]; }

// An abutment row with its other fields blank. Tests pass "" as the tooth to get a row that was
// added but never given a tooth.
Json abutment(const std::string& tooth, const std::string& role) {
    return {{"tooth", tooth},           {"role", role},          {"vitality", ""}, {"existing_restoration", ""},
            {"periodontal_status", ""}, {"planned_material", ""}};
}

// The months are Json so that a case can pass a number or null. The narrative does not use them:
// the 14 given for tooth 25 appears nowhere in the expected data.
Json pontic(const std::string& tooth, Json months) {
    return {{"tooth", tooth}, {"edentulous_duration_months", months}, {"ridge_condition", ""}, {"notes", ""}};
}

// Edge values are planted among the ordinary ones. The reason is null, the duration is a real 0,
// tooth " 26 " and the narrative carry stray spaces, the third abutment has no tooth, and the
// second fee row has null units and amounts. Tooth 25 is both missing and a pontic. Changing one
// of these values takes a case away from the tests below that use this record.
const Json FULL_BRIDGE = {
    {"patient", {{"name", "Ada Lovelace"}, {"address", {"1 Main St", "Toronto ON"}}}},
    {"insurance", {{"carrier", "Acme Life"}, {"secondary", false}}},
    {"case",
     {{"bridge_type", "Traditional fixed (full-coverage abutments)"},
      {"material", "Full porcelain (zirconia)"},
      {"arch", "Maxillary"},
      {"primary_reason", nullptr},
      {"edentulous_duration_months", 0},
      {"implant_alternative_discussed", "No"},
      {"span_summary", "3-unit bridge spanning 24–25–26."}}},
    {"missing_teeth", {"18", "25"}},
    {"date", "2026-03-06"},
    {"narrative", "  Tooth 25 lost to a root fracture.  "},
    {"abutments", {abutment("24", "Abutment (mesial)"), abutment(" 26 ", "Abutment (distal)"), abutment("", "")}},
    {"pontics", {pontic("25", 14)}},
    {"indications", {"Failed previous fixed bridge"}},
    {"adjunctive_procedures", {"Core build-up on abutment(s)", "Digital scan / impression"}},
    {"fees",
     {{{"tooth", "24"},
       {"code", "27201"},
       {"description", "Crown — abutment"},
       {"units", 1},
       {"fee", 1000},
       {"lab_fee", 250}},
      {{"tooth", "25"},
       {"code", "27301"},
       {"description", "Pontic"},
       {"units", nullptr},
       {"fee", nullptr},
       {"lab_fee", nullptr}}}},
    {"supporting_documents", {"Panoramic radiograph", "Crown-to-root ratio assessment"}},
    {"dentist_id", 7}};

// Compares the whole object, so an extra or missing member fails as well. ordered_json keeps its
// members in a sequence and compares them as one, which makes their order part of the expectation.
TEST(BridgeEngineData, IsBuiltFromTheRecord) {
    // Null becomes "", 0 becomes "0 months", and " 26 " is trimmed to "26" while the abutment
    // without a tooth drops out, leaving targets 24 and 26. The narrative puts the entered text
    // first, then the span summary, the teeth, the adjunctive procedures and last the indications,
    // although the record lists indications before procedures. The declaration is read from the
    // description, so a change of its wording needs no change here.
    EXPECT_EQ(engineData(FULL_BRIDGE),
              (Json{{"patient", FULL_BRIDGE["patient"]},
                    {"insurance", FULL_BRIDGE["insurance"]},
                    {"grids",
                     {{"ClinicalFindings",
                       {{"Bridge Type", "Traditional fixed (full-coverage abutments)"},
                        {"Material", "Full porcelain (zirconia)"},
                        {"Arch", "Maxillary"},
                        {"Primary Reason", ""},
                        {"Edentulous Duration", "0 months"},
                        {"Implant Alternative Discussed?", "No"}}}}},
                    {"missing_teeth", {"18", "25"}},
                    {"target_teeth", {"24", "26"}},
                    {"fees", FULL_BRIDGE["fees"]},
                    {"ticks", FULL_BRIDGE["supporting_documents"]},
                    {"declaration", (*findDescription("bridge_pred"))["texts"]["declaration"]},
                    {"narrative",
                     "Tooth 25 lost to a root fracture.\n3-unit bridge spanning 24–25–26.\n"
                     "Abutment teeth: 24, 26. Pontic sites: 25.\n"
                     "Planned adjunctive procedures: Core build-up on abutment(s); Digital scan / impression.\n"
                     "Clinical indications: Failed previous fixed bridge."}}));
}

struct NarrativeCase {
    // Ends up in the GoogleTest test name, so it must be unique within the suite and hold nothing
    // but letters, digits and underscores.
    std::string name;
    Json record;
    std::string expected;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes. It is found by argument lookup, so it has to stay in the namespace of the struct.
std::ostream& operator<<(std::ostream& out, const NarrativeCase& narrativeCase) { return out << narrativeCase.name; }

class BridgeNarrative : public ::testing::TestWithParam<NarrativeCase> {};

TEST_P(BridgeNarrative, AddsOnlyThePartsThatAreGiven) {
    // If the engine data had no narrative at all, operator[] would give null here, which differs
    // from "". A record with nothing to say must therefore still yield an empty string.
    EXPECT_EQ(engineData(GetParam().record)["narrative"], GetParam().expected);
}

// A row counts by its tooth, not by its other fields: the abutment with a role but no tooth adds
// no "Abutment teeth" sentence, and the pontic with 3 months but no tooth adds no "Pontic sites".
// A span summary of three spaces counts as blank and leaves no empty line behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeNarrative,
    ::testing::Values(
        NarrativeCase{"OnlyPonticTeeth",
                      {{"abutments", {abutment("", "Abutment (mesial)")}}, {"pontics", {pontic("25", nullptr)}}},
                      "Pontic sites: 25."},
        NarrativeCase{"OnlyAbutmentTeeth",
                      {{"narrative", "Entered."}, {"abutments", {abutment("24", "")}}},
                      "Entered.\nAbutment teeth: 24."},
        NarrativeCase{
            "BlankSpanSummaryAndNoTeeth", {{"case", {{"span_summary", "   "}}}, {"pontics", {pontic("", 3)}}}, ""},
        NarrativeCase{"NoRowsAtAll", Json::object(), ""}),
    [](const auto& info) { return info.param.name; });

TEST(BridgeEngineData, AnEmptyRecordGivesEmptyParts) {
    // Being const, the result can't grow members while it is read, so the lookups below rely on
    // keys that toEngineData itself has put in.
    const Json empty = engineData(Json::object());
    EXPECT_EQ(empty["patient"], Json::object());
    EXPECT_EQ(empty["missing_teeth"], Json::array());
    EXPECT_EQ(empty["target_teeth"], Json::array());
    EXPECT_EQ(empty["fees"], Json::array());
    // A missing duration gives "", whereas the 0 in the full record gives "0 months": absent and
    // zero must stay apart.
    EXPECT_EQ(findings(empty)["Edentulous Duration"], "");
    EXPECT_EQ(findings(empty)["Bridge Type"], "");
}

TEST(BridgeEngineData, ADurationThatIsNoNumberIsLeftOut) {
    // "NaN" is a string here, and true must not pass as the number 1. Each value is streamed on
    // failure because the loop shares one expectation.
    for (const Json& months : {Json("NaN"), Json("twelve"), Json(true), Json::array()})
        EXPECT_EQ(findings(engineData({{"case", {{"edentulous_duration_months", months}}}}))["Edentulous Duration"], "")
            << months;
    // Text that is a number once trimmed does count: " 6 " reads as 6.
    EXPECT_EQ(findings(engineData({{"case", {{"edentulous_duration_months", " 6 "}}}}))["Edentulous Duration"],
              "6 months");
}

class BridgeDocument : public ::testing::Test {
protected:
    // Goes the whole way from the record through generateForm to the content of the finished
    // package. Without template bytes it returns a null document, so a test must check for null
    // before it reads anything.
    engine::XmlDocument generate(const Json& record) {
        const std::string templateBytes = testing::shippedTemplate("bridge_pred");
        if (templateBytes.empty()) return engine::XmlDocument(nullptr);
        engine::DocumentIdentity identity;
        identity.dentist = "Dr. Jane Roe";
        return testing::packageContent(generateForm("bridge_pred", record, identity, templateBytes));
    }
};

TEST_F(BridgeDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = generate(FULL_BRIDGE);
    ASSERT_NE(content.get(), nullptr) << "the bridge template is not built";
    // A borrowed pointer: content has to stay in scope for as long as document is used.
    xmlDoc* document = content.get();
    EXPECT_EQ(
        testing::tableTexts(document, "ClinicalFindings"),
        (Rows{{"Bridge Type", "Traditional fixed (full-coverage abutments)", "Material", "Full porcelain (zirconia)"},
              {"Arch", "Maxillary", "Primary Reason", ""},
              {"Edentulous Duration", "0 months", "Implant Alternative Discussed?", "No"}}));
    // The abutments take "◆"; the pontic 25 is only missing.
    EXPECT_EQ(testing::chartMarks(document), (Rows{{"18", "✗"}, {"24", "◆"}, {"25", "✗"}, {"26", "◆"}}));
    // A blank fee or lab fee leaves its money cell empty.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"24", "27201", "Crown — abutment", "$1,000.00", "$250.00", "1"},
                    {"25", "27301", "Pontic", "", "", ""},
                    {"TOTAL ESTIMATED FEE", "$1,000.00", "$250.00", ""}}));
    // The list has one element: the five lines of the narrative stay in a single paragraph, parted
    // by line breaks.
    EXPECT_EQ(testing::narrativeParagraphs(document),
              (Texts{"Tooth 25 lost to a root fracture.\n3-unit bridge spanning 24–25–26.\n"
                     "Abutment teeth: 24, 26. Pontic sites: 25.\n"
                     "Planned adjunctive procedures: Core build-up on abutment(s); Digital scan / impression.\n"
                     "Clinical indications: Failed previous fixed bridge."}));
    // "No" comes from the record's secondary value of false and precedes the two supporting
    // documents.
    EXPECT_EQ(testing::tickedLabels(document), (Texts{"No", "Panoramic radiograph", "Crown-to-root ratio assessment"}));
}

TEST_F(BridgeDocument, AToothBothAbutmentAndMissingShowsTheDiamond) {
    // Tooth 24 is in both lists and must give a single mark, the abutment's; tooth 36 is merely
    // missing and keeps its cross.
    engine::XmlDocument content = generate({{"missing_teeth", {"24", "36"}}, {"abutments", {abutment("24", "")}}});
    ASSERT_NE(content.get(), nullptr) << "the bridge template is not built";
    EXPECT_EQ(testing::chartMarks(content.get()), (Rows{{"24", "◆"}, {"36", "✗"}}));
}

TEST_F(BridgeDocument, EveryDocumentOptionTicksItsOwnBox) {
    // The options come from the description itself, so an option added there without a matching
    // box in the template fails this test.
    const Json options = (*findDescription("bridge_pred"))["supporting_documents"];
    engine::XmlDocument content = generate({{"supporting_documents", options}});
    ASSERT_NE(content.get(), nullptr) << "the bridge template is not built";
    // The order counts too: options must be listed as their boxes stand in the document. The
    // record has no insurance member, and that also ticks "No".
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo(options.get<Texts>()));
}

}
}
