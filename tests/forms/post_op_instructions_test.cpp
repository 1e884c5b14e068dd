/*
 * Checks the post-operative handout from its catalogue of instructions through the composed body
 * to the finished document. A record from postOpRecord goes through toEngineData, and the
 * resulting body is compared with one that handoutWith assembles. The instruction texts on the
 * expected side are read from the same form data as the handout uses, so rewording them there
 * needs no change here, while headings, order and punctuation are spelled out. In these flat texts
 * "## " marks a heading and "• " a list item; the document test turns the headings back into
 * paragraph styles.
 */
#include "forms/description.hpp"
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

const std::string TITLE = "## Post-Operative Instructions";
// Matches the name and site that postOpRecord starts with. A case that changes either one has to
// spell out its own patient line.
const std::string ADA = "Patient Name: Ada Lovelace; Tooth / Site: 36.";
const std::string FALLBACK =
    "Specific instructions for this procedure are detailed in the custom-instructions section below.";
// What stands in for the instructions when there is no procedure type, when it is "Other" without
// a summary, or when the catalogue has no block for it.
const Texts NO_INSTRUCTIONS = {"## What to Expect", FALLBACK};

// The file's instructions for a procedure type: its lead bullets, then each headed list.
Texts instructionsOf(const std::string& procedureType) {
    // Call this with a type that has a block of its own; for others, "Other" among them, the cases
    // use NO_INSTRUCTIONS.
    const Json& instructions = (*findFormData("post_op_instructions"))["instruction_blocks"][procedureType];
    Texts lines;
    // The lead and its text are joined by a dash into one bullet. The items of the headed lists
    // further down are plain strings and are taken whole.
    for (const Json& item : instructions["expect"])
        lines.push_back("• " + item["lead"].get<std::string>() + " — " + item["text"].get<std::string>());
    for (const Json& part : instructions["sections"]) {
        lines.push_back("## " + part["heading"].get<std::string>());
        for (const Json& item : part["items"]) lines.push_back("• " + item.get<std::string>());
    }
    return lines;
}

// The handout's body: title, lede and patient grid, the procedure's paragraphs, when to call, the
// contact and appointment paragraphs, the issued line.
Texts handoutWith(const std::string& lede, const std::string& patient, const Texts& middle, const Texts& after = {},
                  const std::string& issued = "Issued on March 5, 2024.") {
    Texts body = {TITLE};
    // An empty argument means the paragraph is absent, not that it is blank. For the patient line
    // the heading goes with it, so no heading stands over nothing.
    if (!lede.empty()) body.push_back(lede);
    if (!patient.empty()) body.insert(body.end(), {"## Patient", patient});
    body.insert(body.end(), middle.begin(), middle.end());
    // This section is in each expected body, even that of an empty record, because its list comes
    // from the form data and not from the record.
    body.insert(body.end(),
                {"## When to Call Us", "Contact the office immediately if you experience any of the following:"});
    for (const Json& item : (*findFormData("post_op_instructions"))["when_to_call"])
        body.push_back("• " + item.get<std::string>());
    // The contact and appointment paragraphs belong between the list of warning signs and the
    // issued line, which closes the body.
    body.insert(body.end(), after.begin(), after.end());
    // The default issued line fits the date in postOpRecord, 2024-03-05 written out as March 5,
    // 2024. A record without a date must pass "" here.
    if (!issued.empty()) body.push_back(issued);
    return body;
}

// Puts the heading before the instructions, giving the whole block that follows the patient grid
// when no summary is recorded.
Texts expecting(const std::string& procedureType) {
    Texts lines = {"## What to Expect"};
    for (const std::string& line : instructionsOf(procedureType)) lines.push_back(line);
    return lines;
}

// A row with each field blank; it must produce neither a bullet nor, when it is the sole row, a
// Prescriptions heading.
Json emptyPrescription() {
    return {{"medication", ""}, {"dose", ""}, {"frequency", ""}, {"duration", ""}, {"notes", ""}};
}

// A record as the page collects it, with the given members changed.
Json postOpRecord(const Json& changes) {
    // Unchanged, this record yields the lede, the patient line, the Extraction instructions and
    // the issued line. The nulls and the blank prescription row add nothing, so whatever else
    // appears in a body comes from the changes a case makes.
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

// Ties the two parts of the catalogue together: each type offered for choice, apart from "Other",
// needs a block with both bullets and headed lists, and no block may exist for a type that is not
// offered.
TEST(PostOpCatalogue, HasInstructionsForEveryTypeButOther) {
    const Json& catalogue = *findFormData("post_op_instructions");
    const Texts types = {"Extraction",        "Root canal therapy",  "Crown / bridge cementation",
                         "Implant placement", "Periodontal surgery", "Restoration (filling)"};
    Texts withAll = types;
    withAll.push_back("Other");
    // JSON arrays compare element by element, so this also fixes the order of the choices, with
    // "Other" last.
    EXPECT_EQ(catalogue["procedure_types"], Json(withAll));

    Texts blockTypes;
    // The ordered JSON type yields the keys in the order they were inserted, which is what allows
    // the comparison with the list of types below. A sorting object would put "Crown / bridge
    // cementation" ahead of "Extraction" and fail.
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
    // Compares the composed paragraphs before any template is involved, so these cases need no
    // template bytes.
    EXPECT_EQ(testing::bodyTexts(toEngineData("post_op_instructions", bodyCase.record)["body"]), bodyCase.body);
}

// Blank text counts as absent: a site of " " drops out of both the lede and the patient line. The
// type "instruction_blocks" is a key of the catalogue itself but not of its blocks, so it must get
// the fallback and not be looked up at the wrong level. "Other" with a summary shows that text
// twice, under What Was Done and in place of the fallback. An appointment needs no date: a purpose
// alone keeps the section.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostOpBody,
    ::testing::Values(
        testing::BodyCase{"a_new_form_has_no_prescriptions_paragraph", postOpRecord({}),
                          handoutWith("Extraction — 36", ADA, expecting("Extraction"))},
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
                // The summary goes ahead of the instructions, with prescriptions and custom
                // instructions after them. Of the three prescription rows the blank one vanishes,
                // and " Ibuprofen " is trimmed and joined with its dose alone, leaving no commas
                // for the blank fields.
                Texts middle = {"## What Was Done", "Implant placed at 36."};
                for (const std::string& line : expecting("Implant placement")) middle.push_back(line);
                middle.insert(middle.end(),
                              {"## Prescriptions", "• Amoxicillin, 500 mg, TID (every 8h), 7 days, Take with food",
                               "• Ibuprofen, 400 mg", "## Additional Instructions", "No swimming for a week."});
                // The appointment date stays as stored, 2024-03-15, unlike the issued line, where
                // the date is written out in words.
                return handoutWith("Implant placement — 36", ADA, middle,
                                   {"## Contact Information", "After-Hours Number: 416-555-0199.",
                                    "## Next Appointment", "Date: 2024-03-15; Purpose: Suture removal."});
            }()},
        testing::BodyCase{"other_with_a_summary_has_it_in_place_of_the_instructions",
                          postOpRecord({{"procedure_type", "Other"}, {"procedure_summary", "Gingival graft."}}),
                          handoutWith("Other — 36", ADA,
                                      {"## What Was Done", "Gingival graft.", "## What to Expect", "Gingival graft."})},
        testing::BodyCase{"no_type_and_no_site_has_no_lede",
                          postOpRecord({{"procedure_type", nullptr}, {"tooth_or_site", " "}}),
                          handoutWith("", "Patient Name: Ada Lovelace.", NO_INSTRUCTIONS)},
        testing::BodyCase{"a_type_the_file_lacks_has_no_instructions",
                          postOpRecord({{"procedure_type", "instruction_blocks"}, {"tooth_or_site", nullptr}}),
                          handoutWith("instruction_blocks", "Patient Name: Ada Lovelace.", NO_INSTRUCTIONS)},
        testing::BodyCase{"an_appointment_purpose_without_a_date",
                          postOpRecord({{"procedure_type", "Root canal therapy"},
                                        {"follow_up", {{"next_appointment_purpose", "Crown preparation"}}}}),
                          handoutWith("Root canal therapy — 36", ADA, expecting("Root canal therapy"),
                                      {"## Next Appointment", "Purpose: Crown preparation."})},
        testing::BodyCase{"no_procedure_date_has_no_issued_line",
                          postOpRecord({{"date", nullptr}, {"procedure_type", "Other"}}),
                          handoutWith("Other — 36", ADA, NO_INSTRUCTIONS, {}, "")},
        testing::BodyCase{"a_prescription_with_only_notes",
                          postOpRecord({{"procedure_type", "Other"},
                                        {"prescriptions", {{{"medication", ""}, {"notes", "Rinse twice daily"}}}}}),
                          [] {
                              // Notes are enough to keep a prescription row, and they then start
                              // the bullet without a leading comma.
                              Texts middle = NO_INSTRUCTIONS;
                              middle.insert(middle.end(), {"## Prescriptions", "• Rinse twice daily"});
                              return handoutWith("Other — 36", ADA, middle);
                          }()},
        testing::BodyCase{"an_empty_record", Json::object(), handoutWith("", "", NO_INSTRUCTIONS, {}, "")}),
    testing::bodyCaseName);

// The date is still in its stored form at this stage; it is written out when the document is
// filled. The handout shares the letter fill, which is why the parts of a letter meant for an
// addressee must be absent from the data.
TEST(PostOpEngineData, CarriesTheDateUnderItsCaptionAndNoAddressee) {
    const Json engineData = toEngineData("post_op_instructions", postOpRecord({}));
    EXPECT_EQ(engineData["date"], "2024-03-05");
    EXPECT_EQ(engineData["date_caption"], "Procedure date");
    for (const char* absent : {"recipient", "re", "salutation", "closing"}) EXPECT_FALSE(engineData.contains(absent));
    EXPECT_EQ(findFill("post_op_instructions"), &fillLetter);
}

TEST(PostOpDocument, ShippedTemplateHoldsTheBodyUnderTheDateLine) {
    const std::string templateBytes = testing::shippedTemplate("post_op_instructions");
    // A build without templates skips this test instead of failing it; the body cases above still
    // run there.
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    const Json record = postOpRecord({{"procedure_summary", "Surgical removal of 36."}});
    // With just the name and the dentist set, the second practice line is expected to be present
    // but empty.
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.dentist = "Dr. Jane Roe";
    const std::string document = generateForm("post_op_instructions", record, identity, templateBytes);

    const engine::XmlDocument content = testing::packageContent(document);
    // The fixed paragraphs above the body, each as style and text. The caption from the engine
    // data precedes the date, which by now reads March 5, 2024.
    std::vector<testing::Paragraph> expected = {{"LogoPara", ""},
                                                {"PracticeInfo", "Maple Dental"},
                                                {"PracticeInfo", ""},
                                                {"PracticeRule", ""},
                                                {"LetterDate", "Procedure date: March 5, 2024"}};
    const Json engineData = toEngineData("post_op_instructions", record);
    // The expected texts come from the engine data itself, so this checks that they arrive
    // complete, in order and in the right style, while the wording is left to the body cases. A
    // heading loses its three-character "## " and takes the Subject style; bullets keep their "• "
    // and are ordinary body paragraphs.
    for (const std::string& paragraph : testing::bodyTexts(engineData["body"]))
        expected.push_back(paragraph.starts_with("## ") ? testing::Paragraph{"Subject", paragraph.substr(3)}
                                                        : testing::Paragraph{"BodyPara", paragraph});
    // The signature space comes straight after the body, since the handout has no closing line.
    expected.insert(expected.end(), {{"SignSpace", ""}, {"TinyPara", ""}});
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    EXPECT_EQ(testing::signatureLabels(content.get())[2], "Dr. Jane Roe — Dentist");
    // An empty string means that the package check found nothing to report; otherwise the text
    // itself appears in the failure message.
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "post_op_instructions"), "");
}

}
}
