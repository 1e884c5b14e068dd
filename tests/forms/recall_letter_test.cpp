/*
 * Pins what a "recall_letter" record turns into, first as the engine data from toEngineData and
 * then as the whole letter generateForm makes from the shipped template. Records come from
 * recallRecord, which lays a test's changes over a base whose optional members are null or empty.
 * Body wording is checked by one parameterized test, and the document test reuses the same
 * paragraph constants, so a change of wording shows up in both.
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

// Expected in every body case, even when no items follow it.
const std::string INCLUDES = "Your next recommended visit will include:";
const std::string REGULAR_VISITS =
    "Regular visits help us catch small problems before they become big ones, keep your gums healthy and maintain "
    "your smile. Appointments are available throughout the week, including some evenings and Saturdays.";
// The office's phone and email are the letterhead's: the letter itself points to the office.
const std::string SCHEDULE = "Please call us at the office to schedule your appointment, or book online.";
const std::string DUE_IN_SIX_MONTHS =
    "It has been some time since your last appointment with us and our records show you are due for your next "
    "6-month recall examination.";
// The wording without a month count, expected when the interval is zero, stored as text or absent.
const std::string DUE_NEXT =
    "It has been some time since your last appointment with us and our records show you are due for your next "
    "recall examination.";

// A record as the page collects it, with the given members changed.
Json recallRecord(const Json& changes) {
    // Left unchanged, the base gives a named patient, a letter date and a six-month interval, so
    // each case spells out just what differs from that.
    return testing::withChanges(
        {{"patient", {{"name", "Ada Lovelace"}, {"chart_number", nullptr}, {"address", Json::array()}}},
         {"date", "2024-03-05"},
         {"last_visit_date", nullptr},
         {"recommended_recall_interval_months", 6},
         {"custom_message", nullptr},
         {"salutation", nullptr},
         {"closing", nullptr},
         {"next_visit_includes", Json::array()}},
        changes);
}

class RecallBody : public ::testing::TestWithParam<testing::BodyCase> {};

TEST_P(RecallBody, ComposesTheParagraphsInOrder) {
    const testing::BodyCase& bodyCase = GetParam();
    // Compares the body as an ordered list of texts, so a missing, extra or moved paragraph fails
    // the case. The other members of the engine data have their own tests below.
    EXPECT_EQ(testing::bodyTexts(toEngineData("recall_letter", bodyCase.record)["body"]), bodyCase.body);
}

// The months appear in the opening only for a positive number: 12 gives "12-month recall
// examination", while null, 0 and the text "6" give plain "recall examination". A last visit of
// 2025-03-05 is written out as March 5, 2025. Items become bullets after the announcing line, and
// a blank one is dropped, so three entries with " " in the middle give two bullets. A custom
// message goes after the bullets and before the paragraph on regular visits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecallBody,
    ::testing::Values(
        testing::BodyCase{
            "no_last_visit_and_six_months", recallRecord({}), {DUE_IN_SIX_MONTHS, INCLUDES, REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{
            "a_last_visit_and_a_cleared_interval",
            recallRecord({{"last_visit_date", "2025-03-05"}, {"recommended_recall_interval_months", nullptr}}),
            {"It has been some time since your last visit on March 5, 2025 and our records show you are due for "
             "your next recall examination.",
             INCLUDES, REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{"an_interval_of_zero_is_the_next_recall",
                          recallRecord({{"recommended_recall_interval_months", 0}}),
                          {DUE_NEXT, INCLUDES, REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{"an_interval_stored_as_text_is_the_next_recall",
                          recallRecord({{"recommended_recall_interval_months", "6"}}),
                          {DUE_NEXT, INCLUDES, REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{"one_item_stands_alone",
                          recallRecord({{"next_visit_includes", {"Oral cancer screening"}}}),
                          {DUE_IN_SIX_MONTHS, INCLUDES, "• Oral cancer screening", REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{
            "each_item_a_bullet_and_blank_ones_left_out",
            recallRecord({{"next_visit_includes", {"Bitewing radiographs", " ", "Fluoride application"}}}),
            {DUE_IN_SIX_MONTHS, INCLUDES, "• Bitewing radiographs", "• Fluoride application", REGULAR_VISITS,
             SCHEDULE}},
        testing::BodyCase{
            "three_items_and_a_message",
            recallRecord({{"next_visit_includes", {"A", "B", "C"}},
                          {"custom_message", "Please bring your night guard."},
                          {"recommended_recall_interval_months", 12}}),
            {"It has been some time since your last appointment with us and our records show you are due for your "
             "next 12-month recall examination.",
             INCLUDES, "• A", "• B", "• C", "Please bring your night guard.", REGULAR_VISITS, SCHEDULE}},
        testing::BodyCase{"an_empty_record", Json::object(), {DUE_NEXT, INCLUDES, REGULAR_VISITS, SCHEDULE}}),
    testing::bodyCaseName);

// Holds a whole record and not just a salutation, because the fallback greeting is built from the
// patient's name.
struct SalutationCase {
    Json record;
    std::string salutation;
};

TEST(RecallEngineData, SalutationGainsACommaOnlyWhenItLacksOne) {
    // Outer spaces go before the comma is looked for, so " Hello Ada, " becomes "Hello Ada," with
    // no second comma. A salutation of spaces counts as absent and falls back to "Dear" and the
    // patient's name; without a name either, "Dear," is left with no stray space before the comma.
    const std::vector<SalutationCase> cases = {
        {recallRecord({}), "Dear Ada Lovelace,"},
        {recallRecord({{"salutation", "Hello Ada"}}), "Hello Ada,"},
        {recallRecord({{"salutation", " Hello Ada, "}}), "Hello Ada,"},
        {recallRecord({{"salutation", "  "}}), "Dear Ada Lovelace,"},
        {recallRecord({{"patient", {{"name", nullptr}}}}), "Dear,"},
    };
    // The record is printed on a mismatch, since the loop would otherwise not show which case
    // failed.
    for (const SalutationCase& salutationCase : cases)
        EXPECT_EQ(toEngineData("recall_letter", salutationCase.record)["salutation"], salutationCase.salutation)
            << salutationCase.record.dump();
}

TEST(RecallEngineData, AddressesThePatientWithTheFixedSubject) {
    const Json engineData = toEngineData(
        "recall_letter",
        recallRecord({{"patient", {{"name", "Ada Lovelace"}, {"address", {"1 Elm St", "Toronto ON", "M5V 2T6"}}}},
                      {"closing", "Warm regards,"}}));
    // The date stays in ISO form at this stage; the document test expects it written out as "March
    // 5, 2024".
    EXPECT_EQ(engineData["date"], "2024-03-05");
    // The address is still a list of three lines here. In the printed letter below, the last two
    // share one paragraph, "Toronto ON, M5V 2T6".
    EXPECT_EQ(engineData["recipient"],
              Json({{"name", "Ada Lovelace"}, {"address", {"1 Elm St", "Toronto ON", "M5V 2T6"}}}));
    EXPECT_EQ(engineData["re"], "Recall Reminder — Time for Your Next Dental Visit");
    EXPECT_EQ(engineData["closing"], "Warm regards,");
    // The patient reaches the engine data as the recipient, and the record's own member must not
    // be carried along beside it.
    EXPECT_FALSE(engineData.contains("patient"));

    // Even an empty record yields a recipient, with an empty name and an empty address list,
    // whereas date and closing are left out entirely.
    const Json bare = toEngineData("recall_letter", Json::object());
    EXPECT_EQ(bare["recipient"], Json({{"name", ""}, {"address", Json::array()}}));
    // Absence is tested with contains because operator[] on a const JSON object requires the key
    // to exist.
    EXPECT_FALSE(bare.contains("closing"));
    EXPECT_FALSE(bare.contains("date"));
    // Ties the form key to the letter filler, so registering another one under this key fails
    // here.
    EXPECT_EQ(findFill("recall_letter"), &fillLetter);
}

TEST(RecallDocument, ShippedTemplateReadsAsALetter) {
    const std::string templateBytes = testing::shippedTemplate("recall_letter");
    // Without templates only this test is skipped; the engine data tests above need none.
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    const Json record =
        recallRecord({{"patient", {{"name", "Ada Lovelace"}, {"address", {"1 Elm St", "Toronto ON", "M5V 2T6"}}}},
                      {"salutation", "Hello Ada"}});
    // Only the practice name and the dentist are set, which is why the second PracticeInfo
    // paragraph is expected to be empty.
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.dentist = "Dr. Jane Roe";
    const std::string document = generateForm("recall_letter", record, identity, templateBytes);

    const engine::XmlDocument content = testing::packageContent(document);
    std::vector<testing::Paragraph> expected = {{"LogoPara", ""},
                                                {"PracticeInfo", "Maple Dental"},
                                                {"PracticeInfo", ""},
                                                {"PracticeRule", ""},
                                                {"LetterDate", "Date: March 5, 2024"},
                                                {"LetterAddr", "Ada Lovelace"},
                                                {"LetterAddr", "1 Elm St"},
                                                {"LetterAddr", "Toronto ON, M5V 2T6"},
                                                {"Subject", "RE: Recall Reminder — Time for Your Next Dental Visit"},
                                                {"BodyPara", "Hello Ada,"}};
    for (const std::string& paragraph : {DUE_IN_SIX_MONTHS, INCLUDES, REGULAR_VISITS, SCHEDULE})
        expected.push_back({"BodyPara", paragraph});
    // The record's closing is null, so the letter is expected to end with "Sincerely,".
    expected.insert(expected.end(), {{"Closing", "Sincerely,"}, {"SignSpace", ""}, {"TinyPara", ""}});
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    // The dentist alone signs a letter.
    EXPECT_EQ(testing::signatureLabels(content.get()), std::vector<std::string>{"Dr. Jane Roe — Dentist"});
    // Comparing with an empty string, not a flag, puts the reported failures into the test output.
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "recall_letter"), "");
}

}
}
