// The denture predetermination: the engine data its description gives, and the document the
// generic fill makes of it on the denture template.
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
    // `labels` is taken by value, so the caller's list stays as it was. "No" goes to the front
    // because the ticked labels are compared as one ordered list, in which the coverage box is
    // read back first.
    labels.insert(labels.begin(), "No");
    return labels;
}

// Runs the conversion alone, without a template, so a failure in the tests that use it lies in the
// engine data and not in the filling.
Json engineData(const Json& record) { return toEngineData("denture_pred", record); }

// `notes` is empty for every clasp built here, so the expected texts say nothing of notes.
Json clasp(const std::string& tooth, const std::string& type, const std::string& rest) {
    return {{"tooth", tooth}, {"clasp_type", type}, {"rest_seat", rest}, {"notes", ""}};
}

// Several values are edge cases. The null status must become an empty string, the age 0 must still
// read "0 years", and the narrative's outer spaces must go. Tooth 34 is both missing and retained.
// Of the clasps, the one with just a rest seat gives no entry, while the one with just a type is
// kept as "(I-bar)". `dentist_id` does not appear in the engine data.
const Json FULL_DENTURE = {{"patient", {{"name", "Ada Lovelace"}}},
                           {"insurance", {{"carrier", "Acme Life"}, {"secondary", false}}},
                           {"case",
                            {{"denture_type", "Partial denture (lower)"},
                             {"material", "Cast metal frame (Co-Cr)"},
                             {"immediate", "Yes"},
                             {"prior_denture_status", nullptr},
                             {"prior_denture_age_years", 0},
                             {"kennedy_class", "Class I (bilateral free-end)"},
                             {"edentulous_arch_summary", "Lower partial replacing 35–37."}}},
                           {"missing_teeth", {"34", "35", "36", "37"}},
                           {"retained_teeth", {"33", "34", "43"}},
                           {"extractions_at_fitting", {"38", "48"}},
                           {"date", "2026-03-06"},
                           {"narrative", " Existing partial fractured. "},
                           {"clasps",
                            {clasp("34", "RPI", "Mesial occlusal"), clasp("43", "Akers (cast)", ""),
                             clasp("", "", "Cingulum"), clasp("", "I-bar", "")}},
                           {"indications", {"Restoration of mastication and speech function"}},
                           {"adjunctive_procedures", {"Soft reline at insertion"}},
                           {"fees",
                            {{{"tooth", "N/A"},
                              {"code", "52102"},
                              {"description", "Cast partial, lower"},
                              {"units", 1},
                              {"fee", 1650},
                              {"lab_fee", nullptr}}}},
                           {"supporting_documents", {"Panoramic radiograph", "Diagnostic study models"}},
                           {"dentist_id", 7}};

TEST(DentureEngineData, IsBuiltFromTheRecord) {
    // The whole object is compared, so an added or lost key fails, and so does a changed key
    // order, because `ordered_json` holds its keys as a sequence. The extractions 38 and 48 reach
    // the narrative but not `target_teeth`, which holds the retained teeth.
    EXPECT_EQ(engineData(FULL_DENTURE),
              (Json{{"patient", FULL_DENTURE["patient"]},
                    {"insurance", FULL_DENTURE["insurance"]},
                    {"grids",
                     {{"ClinicalFindings",
                       {{"Denture Type", "Partial denture (lower)"},
                        {"Material", "Cast metal frame (Co-Cr)"},
                        {"Immediate Insertion?", "Yes"},
                        {"Prior Denture Status", ""},
                        {"Prior Denture Age", "0 years"},
                        {"Kennedy Classification", "Class I (bilateral free-end)"}}}}},
                    {"missing_teeth", FULL_DENTURE["missing_teeth"]},
                    {"target_teeth", {"33", "34", "43"}},
                    {"fees", FULL_DENTURE["fees"]},
                    {"ticks", FULL_DENTURE["supporting_documents"]},
                    {"declaration", (*findDescription("denture_pred"))["texts"]["declaration"]},
                    {"narrative",
                     "Existing partial fractured.\nLower partial replacing 35–37.\n"
                     "Teeth to be extracted at fitting: 38, 48.\n"
                     "Clasps / attachments: 34 (RPI, rest: Mesial occlusal); 43 (Akers (cast)); (I-bar).\n"
                     "Planned adjunctive procedures: Soft reline at insertion.\n"
                     "Clinical indications: Restoration of mastication and speech function."}}));
}

// Comma lists are split at commas only, each piece trimmed and empty pieces dropped.
TEST(DentureEngineData, ReadsTeethTypedAsACommaList) {
    // The first list is cut into "13", "14 ", " " and "23". The third piece is empty once trimmed,
    // which leaves three teeth.
    const Json typed = engineData({{"retained_teeth", "13,14 , ,23"}, {"extractions_at_fitting", "11 21, 22"}});
    EXPECT_EQ(typed["target_teeth"], (Json{"13", "14", "23"}));
    // "11 21" has no comma inside, so it stays one piece. The exact match also shows that fields
    // absent from the record add no sentence.
    EXPECT_EQ(typed["narrative"], "Teeth to be extracted at fitting: 11 21, 22.");
}

TEST(DentureEngineData, AnEmptyRecordGivesEmptyParts) {
    // `Json::object()` is spelled out because a bare `{}` would pass a null value, not an empty
    // record.
    const Json empty = engineData(Json::object());
    // `empty` is const, and the const `operator[]` of nlohmann json requires the key to exist, so
    // each part read here must be present even when the record has nothing for it.
    EXPECT_EQ(empty["insurance"], Json::object());
    EXPECT_EQ(empty["target_teeth"], Json::array());
    EXPECT_EQ(empty["narrative"], "");
    EXPECT_EQ(empty["fees"], Json::array());
    // An absent age gives no text, unlike the age 0 of the full record.
    EXPECT_EQ(empty["grids"]["ClinicalFindings"]["Prior Denture Age"], "");
}

class DentureDocument : public ::testing::Test {
protected:
    engine::XmlDocument generate(const Json& record) {
        const std::string templateBytes = testing::shippedTemplate("denture_pred");
        // A fatal `ASSERT_` macro cannot be used in a function that returns a value, so a template
        // that cannot be read is passed on as a null document, which the caller has to check
        // before reading.
        if (templateBytes.empty()) return engine::XmlDocument(nullptr);
        engine::DocumentIdentity identity;
        identity.dentist = "Dr. Jane Roe";
        return testing::packageContent(generateForm("denture_pred", record, identity, templateBytes));
    }
};

TEST_F(DentureDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = generate(FULL_DENTURE);
    ASSERT_NE(content.get(), nullptr) << "the denture template is not built";
    // A raw pointer into `content`, which must stay in scope for as long as the tables are read.
    xmlDoc* document = content.get();
    // Values find their cells by label, not by position: "Kennedy Classification" is last in the
    // engine data but stands in the table's second row.
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings"),
              (Rows{{"Denture Type", "Partial denture (lower)", "Material", "Cast metal frame (Co-Cr)"},
                    {"Immediate Insertion?", "Yes", "Kennedy Classification", "Class I (bilateral free-end)"},
                    {"Prior Denture Status", "", "Prior Denture Age", "0 years"}}));
    // Retained teeth take "◆", also 34, which is listed as missing too; extractions are not marked.
    EXPECT_EQ(testing::chartMarks(document),
              (Rows{{"43", "◆"}, {"33", "◆"}, {"34", "◆"}, {"35", "✗"}, {"36", "✗"}, {"37", "✗"}}));
    // The null lab fee leaves its cell empty yet counts as zero in the total. The total row reads
    // back as four cells where the rows above it have six.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"N/A", "52102", "Cast partial, lower", "$1,650.00", "", "1"},
                    {"TOTAL ESTIMATED FEE", "$1,650.00", "$0.00", ""}}));
    EXPECT_EQ(testing::narrativeParagraphs(document),
              (Texts{"Existing partial fractured.\nLower partial replacing 35–37.\n"
                     "Teeth to be extracted at fitting: 38, 48.\n"
                     "Clasps / attachments: 34 (RPI, rest: Mesial occlusal); 43 (Akers (cast)); (I-bar).\n"
                     "Planned adjunctive procedures: Soft reline at insertion.\n"
                     "Clinical indications: Restoration of mastication and speech function."}));
    // The "No" comes from `secondary` being false in the record.
    EXPECT_EQ(testing::tickedLabels(document), (Texts{"No", "Panoramic radiograph", "Diagnostic study models"}));
}

TEST_F(DentureDocument, ACompleteDentureMarksEveryMissingToothWithACross) {
    engine::XmlDocument content = generate({{"missing_teeth", {"18", "11", "48"}}, {"retained_teeth", Json::array()}});
    ASSERT_NE(content.get(), nullptr) << "the denture template is not built";
    // Marks are read back in the chart's order, not the record's: the full record lists 33 before
    // 43, yet its marks begin with 43.
    EXPECT_EQ(testing::chartMarks(content.get()), (Rows{{"18", "✗"}, {"11", "✗"}, {"48", "✗"}}));
}

TEST_F(DentureDocument, EveryDocumentOptionTicksItsOwnBox) {
    // The options are read from the description, so one added there is tested without a change
    // here and fails if the template has no box with its label.
    const Json options = (*findDescription("denture_pred"))["supporting_documents"];
    engine::XmlDocument content = generate({{"supporting_documents", options}});
    ASSERT_NE(content.get(), nullptr) << "the denture template is not built";
    // The record has no insurance part, and "No" is still expected. Since ordered lists are
    // compared, the options must stand in the order of their boxes, and no further box may be
    // ticked.
    EXPECT_EQ(testing::tickedLabels(content.get()), withNo(options.get<Texts>()));
}

}
}
