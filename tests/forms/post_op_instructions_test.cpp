#include "forms/post_op_instructions.hpp"
#include "forms/dispatch.hpp"
#include "forms/letter.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/body_case.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;

const std::string TITLE = "POST-OPERATIVE INSTRUCTIONS";
const std::string WHEN_TO_CALL =
    "When to call us immediately: heavy bleeding that does not stop after 30 minutes of firm gauze pressure; severe "
    "pain not controlled by medication; swelling that worsens after 72 hours or spreads to the eye/neck; fever above "
    "38.5°C; pus or foul taste; numbness lasting longer than 24 hours; or any reaction to a prescribed medication.";
const std::string CONTACT = "Contact: please reach our office by phone or email.";

Texts linesOf(const std::string& procedureType) {
    Texts lines;
    for (const Json& line : post_op_instructions::catalogue()["instruction_lines"][procedureType])
        lines.push_back(line.get<std::string>());
    return lines;
}

// A bare body around the procedure-specific paragraphs.
Texts bodyWith(const std::string& procedureLine, const Texts& middle, const std::string& contact = CONTACT,
               const std::string& issued = "Issued on March 5, 2024.") {
    Texts body = {TITLE, procedureLine};
    body.insert(body.end(), middle.begin(), middle.end());
    body.insert(body.end(), {WHEN_TO_CALL, contact});
    if (!issued.empty()) body.push_back(issued);
    return body;
}

Json emptyPrescription() {
    return {{"medication", ""}, {"dose", ""}, {"frequency", ""}, {"duration", ""}, {"notes", ""}};
}

// A record as the page collects it, with the given members changed.
Json postOpRecord(const Json& changes) {
    return testing::withChanges(
        {{"patient", {{"name", "Ada Lovelace"}, {"chart_number", "A-1001"}}},
         {"emergency_contact", {{"after_hours_number", nullptr}}},
         {"follow_up", {{"next_appointment_date", nullptr}, {"next_appointment_purpose", nullptr}}},
         {"date", "2024-03-05"},
         {"procedure_type", "Extraction"},
         {"tooth_or_site", "36"},
         {"procedure_summary", nullptr},
         {"custom_instructions", nullptr},
         {"prescriptions", Json::array({emptyPrescription()})}},
        changes);
}

const std::string EXTRACTION_LINE = "Procedure: Extraction — 36. Procedure date: March 5, 2024. Patient: Ada Lovelace.";

TEST(PostOpCatalogue, HasLinesAndBlocksForEveryTypeButOther) {
    const Json& catalogue = post_op_instructions::catalogue();
    const Texts types = {"Extraction",        "Root canal therapy",  "Crown / bridge cementation",
                         "Implant placement", "Periodontal surgery", "Restoration (filling)"};
    Texts withAll = types;
    withAll.push_back("Other");
    EXPECT_EQ(catalogue["procedure_types"], Json(withAll));

    const std::vector<std::pair<std::string, Texts>> openings = {
        {"Extraction", {"What to expect — Bleeding: ", "For the first 24 hours: ", "From day 2 onwards: "}},
        {"Root canal therapy", {"What to expect — Numbness lasts 2–4 hours; ", "Care of the treated tooth: "}},
        {"Crown / bridge cementation",
         {"What to expect — Numbness lasts 2–4 hours; ", "Care of your new crown / bridge: "}},
        {"Implant placement", {"What to expect — Bleeding: ", "For the first 7–10 days: ", "Long-term care: "}},
        {"Periodontal surgery",
         {"What to expect — light oozing for 24 hours is normal.", "Care of the surgical site: "}},
        {"Restoration (filling)", {"What to expect — Numbness lasts 2–4 hours; ", "Care of the restoration: "}},
    };
    Texts lineTypes;
    for (const auto& [type, lines] : catalogue["instruction_lines"].items()) lineTypes.push_back(type);
    EXPECT_EQ(lineTypes, types);
    for (const auto& [type, starts] : openings) {
        const Texts lines = linesOf(type);
        ASSERT_EQ(lines.size(), starts.size()) << type;
        for (size_t index = 0; index < lines.size(); ++index)
            EXPECT_TRUE(lines[index].starts_with(starts[index])) << type << ": " << lines[index];
    }
    Texts blockTypes;
    for (const auto& [type, block] : catalogue["instruction_blocks"].items()) {
        blockTypes.push_back(type);
        EXPECT_FALSE(block["expect"].empty()) << type;
        EXPECT_FALSE(block["sections"].empty()) << type;
    }
    EXPECT_EQ(blockTypes, types);
}

class PostOpBody : public ::testing::TestWithParam<testing::BodyCase> {};

TEST_P(PostOpBody, ComposesTheParagraphsInOrder) {
    const testing::BodyCase& bodyCase = GetParam();
    EXPECT_EQ(post_op_instructions::toEngineData(bodyCase.record)["body"], Json(bodyCase.body));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostOpBody,
    ::testing::Values(
        testing::BodyCase{"a_new_form_has_no_prescriptions_paragraph", postOpRecord({}),
                          bodyWith(EXTRACTION_LINE, linesOf("Extraction"))},
        testing::BodyCase{
            "every_paragraph",
            postOpRecord(
                {{"procedure_type", "Implant placement"},
                 {"procedure_summary", "Implant placed at 36."},
                 {"custom_instructions", "No swimming for a week."},
                 {"emergency_contact", {{"after_hours_number", "416-555-0199"}}},
                 {"follow_up",
                  {{"next_appointment_date", "2024-03-15"}, {"next_appointment_purpose", "Suture removal"}}},
                 {"prescriptions",
                  {{{"medication", "Amoxicillin"},
                    {"dose", "500 mg"},
                    {"frequency", "TID (every 8h)"},
                    {"duration", "7 days"},
                    {"notes", "Take with food"}},
                   emptyPrescription(),
                   {{"medication", " Ibuprofen "}, {"dose", "400 mg"}, {"frequency", ""}, {"duration", ""}}}}}),
            [] {
                Texts middle = {"What was done: Implant placed at 36."};
                for (const std::string& line : linesOf("Implant placement")) middle.push_back(line);
                middle.push_back(
                    "Prescriptions: Amoxicillin, 500 mg, TID (every 8h), 7 days (Take with food); Ibuprofen, 400 mg.");
                middle.push_back("Additional instructions: No swimming for a week.");
                return bodyWith(
                    "Procedure: Implant placement — 36. Procedure date: March 5, 2024. Patient: Ada "
                    "Lovelace.",
                    middle,
                    "Contact: please reach our office by phone or email; after hours call 416-555-0199. "
                    "Next appointment: Suture removal — March 15, 2024.");
            }()},
        testing::BodyCase{"other_with_a_summary_has_no_standard_lines",
                          postOpRecord({{"procedure_type", "Other"}, {"procedure_summary", "Gingival graft."}}),
                          bodyWith("Procedure: Other — 36. Procedure date: March 5, 2024. Patient: Ada Lovelace.",
                                   {"What was done: Gingival graft."})},
        testing::BodyCase{
            "no_type_and_no_site_is_dental_treatment",
            postOpRecord({{"procedure_type", nullptr}, {"tooth_or_site", " "}}),
            bodyWith("Procedure: dental treatment. Procedure date: March 5, 2024. Patient: Ada Lovelace.", {})},
        testing::BodyCase{
            "a_type_the_catalogue_lacks_has_no_lines",
            postOpRecord({{"procedure_type", "instruction_lines"}, {"tooth_or_site", nullptr}}),
            bodyWith("Procedure: instruction_lines. Procedure date: March 5, 2024. Patient: Ada Lovelace.", {})},
        testing::BodyCase{"an_appointment_purpose_without_a_date",
                          postOpRecord({{"procedure_type", "Root canal therapy"},
                                        {"follow_up", {{"next_appointment_purpose", "Crown preparation"}}}}),
                          bodyWith("Procedure: Root canal therapy — 36. Procedure date: March 5, 2024. Patient: Ada "
                                   "Lovelace.",
                                   linesOf("Root canal therapy"),
                                   "Contact: please reach our office by phone or email. Next appointment: Crown "
                                   "preparation.")},
        testing::BodyCase{"no_procedure_date_leaves_the_date_empty_and_no_issued_line",
                          postOpRecord({{"date", nullptr}, {"procedure_type", "Other"}}),
                          bodyWith("Procedure: Other — 36. Procedure date: . Patient: Ada Lovelace.", {}, CONTACT, "")},
        testing::BodyCase{"a_prescription_with_only_notes",
                          postOpRecord({{"procedure_type", "Other"},
                                        {"prescriptions", {{{"medication", ""}, {"notes", "Rinse twice daily"}}}}}),
                          bodyWith("Procedure: Other — 36. Procedure date: March 5, 2024. Patient: Ada Lovelace.",
                                   {"Prescriptions: (Rinse twice daily)."})},
        testing::BodyCase{"an_empty_record", Json::object(),
                          bodyWith("Procedure: dental treatment. Procedure date: . Patient: .", {}, CONTACT, "")}),
    testing::bodyCaseName);

TEST(PostOpEngineData, CarriesTheDateAndOnlyThePatientName) {
    const Json engineData = post_op_instructions::toEngineData(postOpRecord({}));
    EXPECT_EQ(engineData["date"], "2024-03-05");
    EXPECT_EQ(engineData["patient"], Json({{"name", "Ada Lovelace"}}));
    for (const char* absent : {"recipient", "re", "salutation", "closing"}) EXPECT_FALSE(engineData.contains(absent));
    EXPECT_EQ(findFill("post_op_instructions"), &fillLetter);
}

TEST(PostOpDocument, ShippedTemplateHoldsTheBodyUnderTheDateLine) {
    const std::string templateBytes = testing::shippedTemplate("post_op_instructions");
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    const Json record = postOpRecord({{"procedure_summary", "Surgical removal of 36."}});
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.dentist = "Dr. Jane Roe";
    const std::string document = generateForm("post_op_instructions", record, identity, templateBytes);

    const engine::XmlDocument content = testing::packageContent(document);
    std::vector<testing::Paragraph> expected = {{"LogoPara", ""},
                                                {"PracticeInfo", "Maple Dental"},
                                                {"PracticeInfo", ""},
                                                {"PracticeRule", ""},
                                                {"LetterDate", "Date: March 5, 2024"}};
    const Json engineData = post_op_instructions::toEngineData(record);
    for (const Json& paragraph : engineData["body"]) expected.push_back({"BodyPara", paragraph});
    expected.insert(expected.end(), {{"SignSpace", ""}, {"TinyPara", ""}});
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    EXPECT_EQ(testing::signatureLabels(content.get())[2], "Dr. Jane Roe — Dentist");
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "post_op_instructions"), "");
}

}
}
