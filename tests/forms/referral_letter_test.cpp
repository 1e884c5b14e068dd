/*
 * Checks how a "referral_letter" record becomes a letter to a specialist, first as engine data and
 * then as the filled shipped template. referralRecord supplies a record whose optional members are
 * null, empty or false, and each case changes a few of them. Section headings travel in the body
 * as paragraphs starting with "## ", and the document test uses that mark to tell headings from
 * running text. It takes its expected body from toEngineData, so the wording itself is pinned by
 * the body cases alone.
 */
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

// The opening for a record with no referral reason; a given reason takes the place of
// "consultation and possible treatment".
const std::string OPENING = "I am referring my patient Ada Lovelace for consultation and possible treatment.";
const std::string SUMMARY = "## Patient Summary";
// Expected when the record holds no phone number; otherwise the number itself stands in place of
// "the number on file".
const std::string CALL_ON_FILE =
    "Please contact the patient directly at the number on file to arrange the consultation.";
const std::string QUESTIONS =
    "If you have any questions or would like to discuss this case, please do not hesitate to contact me. I would "
    "appreciate a copy of your consultation report and treatment summary for our records.";
const std::string THANKS = "Thank you for your assistance with this patient.";

// A record as the page collects it, with the given members changed.
Json referralRecord(const Json& changes) {
    // The base names the patient and dates the letter, and leaves the rest unset. patient_notified
    // is a real boolean, which matters because its text form is not accepted as true.
    return testing::withChanges(
        {{"patient",
          {{"name", "Ada Lovelace"}, {"date_of_birth", nullptr}, {"phone", nullptr}, {"chart_number", nullptr}}},
         {"specialist",
          {{"name", nullptr},
           {"specialty", nullptr},
           {"practice_name", nullptr},
           {"phone", nullptr},
           {"fax", nullptr},
           {"email", nullptr},
           {"address", Json::array()}}},
         {"referral", {{"reason", nullptr}, {"urgency", nullptr}, {"tooth_or_region", nullptr}}},
         {"date", "2024-03-05"},
         {"clinical_summary", nullptr},
         {"treatment_requested", nullptr},
         {"referrer_notes", nullptr},
         {"closing", nullptr},
         {"attached_records", Json::array()},
         {"patient_notified", false}},
        changes);
}

// Adds nothing to the base class; it gives this suite a name of its own and BodyCase as its
// parameter type.
class ReferralBody : public ::testing::TestWithParam<testing::BodyCase> {};

TEST_P(ReferralBody, ComposesTheParagraphsInOrder) {
    const testing::BodyCase& bodyCase = GetParam();
    // The texts are compared in order with their "## " marks still on, so a heading turned into
    // running text fails as well.
    EXPECT_EQ(testing::bodyTexts(toEngineData("referral_letter", bodyCase.record)["body"]), bodyCase.body);
}

// A heading is expected only when there is text to put under it: a clinical summary of two spaces
// adds neither heading nor paragraph. The summary line joins the fields that are present with
// semicolons and ends in a full stop, so a bare record gives just "Patient Name: Ada Lovelace."
// and an empty one loses the whole section. Urgency shows up twice, as a second sentence of the
// opening and as an entry in the summary. For a notified patient, the sentence asking the
// specialist to call is replaced, but the text "true" does not count as notified.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferralBody,
    ::testing::Values(
        testing::BodyCase{"only_the_patient_name",
                          referralRecord({}),
                          {OPENING, SUMMARY, "Patient Name: Ada Lovelace.", CALL_ON_FILE, QUESTIONS, THANKS}},
        testing::BodyCase{
            "every_paragraph",
            referralRecord({{"patient",
                             {{"name", "Ada Lovelace"},
                              {"date_of_birth", "1985-12-10"},
                              {"phone", "416-555-0142"},
                              {"chart_number", "A-1001"}}},
                            {"referral",
                             {{"reason", "assessment and surgical removal of impacted 38"},
                              {"urgency", "Soon (within 4 weeks)"},
                              {"tooth_or_region", "38"}}},
                            {"clinical_summary", "Recurrent pericoronitis."},
                            {"treatment_requested", "Assessment and removal."},
                            {"attached_records", {"Panoramic radiograph", "Medical history summary"}},
                            {"referrer_notes", "Anxious patient."}}),
            {"I am referring my patient Ada Lovelace for assessment and surgical removal of impacted "
             "38. This referral is Soon (within 4 weeks).",
             SUMMARY,
             "Patient Name: Ada Lovelace; Date of Birth: 1985-12-10; Phone: 416-555-0142; Chart No.: "
             "A-1001; Tooth / Region: 38; Urgency: Soon (within 4 weeks).",
             "## Clinical Summary", "Recurrent pericoronitis.", "## Treatment Requested", "Assessment and removal.",
             "## Records Attached", "Panoramic radiograph; Medical history summary.", "## Additional Notes",
             "Anxious patient.", "Please contact the patient directly at 416-555-0142 to arrange the consultation.",
             QUESTIONS, THANKS}},
        testing::BodyCase{
            "a_notified_patient",
            referralRecord({{"patient_notified", true}}),
            {OPENING, SUMMARY, "Patient Name: Ada Lovelace.",
             "The patient has been informed of this referral and given your contact details.", QUESTIONS, THANKS}},
        testing::BodyCase{"notified_stored_as_text_is_not_notified",
                          referralRecord({{"patient_notified", "true"}, {"clinical_summary", "  "}}),
                          {OPENING, SUMMARY, "Patient Name: Ada Lovelace.", CALL_ON_FILE, QUESTIONS, THANKS}},
        // Without a name the opening's first part drops out, as on the print.
        testing::BodyCase{"an_empty_record",
                          Json::object(),
                          {"consultation and possible treatment.", CALL_ON_FILE, QUESTIONS, THANKS}}),
    testing::bodyCaseName);

TEST(ReferralEngineData, SalutationTakesTheNameBeforeItsFirstComma) {
    // Cutting at the first comma takes the degrees off: "Dr. Alex Morgan, DDS, MSc(Perio)" is
    // greeted as "Dr. Alex Morgan". For ", DDS" nothing is left before the comma, so it falls back
    // to "Dear Colleague," just as a null or blank name does.
    const std::vector<std::pair<Json, std::string>> cases = {
        {"Dr. Alex Morgan, DDS, MSc(Perio)", "Dear Dr. Alex Morgan,"},
        {"Dr. Alex Morgan", "Dear Dr. Alex Morgan,"},
        {nullptr, "Dear Colleague,"},
        {"   ", "Dear Colleague,"},
        {", DDS", "Dear Colleague,"},
    };
    // The name is kept as JSON so that null can be a case too, and it is printed on a mismatch to
    // show which one failed.
    for (const auto& [name, salutation] : cases)
        EXPECT_EQ(toEngineData("referral_letter", referralRecord({{"specialist", {{"name", name}}}}))["salutation"],
                  salutation)
            << name.dump();
}

TEST(ReferralEngineData, AddressesTheSpecialistLineByLine) {
    const Json engineData = toEngineData(
        "referral_letter", referralRecord({{"patient", {{"name", "Ada Lovelace"}, {"date_of_birth", "1985-12-10"}}},
                                           {"specialist",
                                            {{"name", "Dr. Alex Morgan, DDS"},
                                             {"specialty", "Periodontist"},
                                             {"practice_name", "Bay Street Periodontics"},
                                             {"address", {"200 Bay Street", "Toronto, ON M5J 2J2"}}}},
                                           {"referral", {{"tooth_or_region", "38"}}},
                                           {"closing", "With thanks,"}}));
    EXPECT_EQ(engineData["date"], "2024-03-05");
    // Specialty and practice name come ahead of the street lines in the address list. The name
    // keeps its degrees here, although the salutation drops them.
    EXPECT_EQ(
        engineData["recipient"],
        Json({{"name", "Dr. Alex Morgan, DDS"},
              {"address", {"Periodontist", "Bay Street Periodontics", "200 Bay Street", "Toronto, ON M5J 2J2"}}}));
    // The birth date in brackets and the region after the dash are each optional parts; the bare
    // record below leaves only the patient's name.
    EXPECT_EQ(engineData["re"], "Ada Lovelace (DOB 1985-12-10) — 38");
    EXPECT_EQ(engineData["closing"], "With thanks,");

    // This specialist has a null name and no address, and the recipient still comes out with an
    // empty string and an empty list. The null closing is dropped, not passed on as null.
    const Json bare = toEngineData("referral_letter", referralRecord({}));
    EXPECT_EQ(bare["recipient"], Json({{"name", ""}, {"address", Json::array()}}));
    EXPECT_EQ(bare["re"], "Ada Lovelace");
    EXPECT_FALSE(bare.contains("closing"));
    // Both letter forms are expected to share this one filler.
    EXPECT_EQ(findFill("referral_letter"), &fillLetter);
}

TEST(ReferralDocument, ShippedTemplateReadsAsALetterToTheSpecialist) {
    const std::string templateBytes = testing::shippedTemplate("referral_letter");
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    // The specialty stays unset, so the recipient has four lines: name, practice, street and city.
    // The letter is expected to show them in three LetterAddr paragraphs, with street and city
    // joined by a comma.
    const Json record = referralRecord({{"specialist",
                                         {{"name", "Dr. Alex Morgan, DDS"},
                                          {"practice_name", "Bay Street Periodontics"},
                                          {"address", {"200 Bay Street", "Toronto, ON M5J 2J2"}}}}});
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.dentist = "Dr. Jane Roe";
    const std::string document = generateForm("referral_letter", record, identity, templateBytes);

    const engine::XmlDocument content = testing::packageContent(document);
    std::vector<testing::Paragraph> expected = {{"LogoPara", ""},
                                                {"PracticeInfo", "Maple Dental"},
                                                {"PracticeInfo", ""},
                                                {"PracticeRule", ""},
                                                {"LetterDate", "Date: March 5, 2024"},
                                                {"LetterAddr", "Dr. Alex Morgan, DDS"},
                                                {"LetterAddr", "Bay Street Periodontics"},
                                                {"LetterAddr", "200 Bay Street, Toronto, ON M5J 2J2"},
                                                {"Subject", "RE: Ada Lovelace"},
                                                {"BodyPara", "Dear Dr. Alex Morgan,"}};
    // Computed from the same record that was used to generate the letter, so this test checks that
    // the body arrives complete, in order and in the right kind of paragraph.
    const Json engineData = toEngineData("referral_letter", record);
    // A heading loses its three-character mark and is expected as a Subject paragraph: "## Patient
    // Summary" becomes "Patient Summary". Anything else is expected unchanged as a BodyPara.
    for (const std::string& paragraph : testing::bodyTexts(engineData["body"]))
        expected.push_back(paragraph.starts_with("## ") ? testing::Paragraph{"Subject", paragraph.substr(3)}
                                                        : testing::Paragraph{"BodyPara", paragraph});
    expected.insert(expected.end(), {{"Closing", "Sincerely,"}, {"SignSpace", ""}, {"TinyPara", ""}});
    // The whole list is compared, so a leftover template paragraph fails the test just as a
    // missing one does.
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "referral_letter"), "");
}

}  // namespace
}  // namespace tessaline::forms
