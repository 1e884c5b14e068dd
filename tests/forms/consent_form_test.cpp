/*
 * Follows a consent record through each stage to a finished document. The catalogue of choices is
 * checked first, then toEngineData, which turns a record into body paragraphs, a date and a
 * patient name, then the dispatch by form name, and last the generated package. Most tests start
 * from consentRecord, a complete record whose members can be replaced, and standardDescription
 * takes the expected wording from the catalogue instead of repeating it. The document test builds
 * its expected paragraphs with toEngineData, so it proves their place and style and leaves their
 * wording to the table of body cases.
 */
#include "forms/consent_form.hpp"
#include "forms/dispatch.hpp"
#include "forms/letter.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// The print's acknowledgement, "no guarantees" included, and its dentist declaration.
const std::string ACKNOWLEDGEMENT =
    "Patient acknowledgement: I have read (or have had read to me) the information above. I have had the "
    "opportunity to ask questions about the proposed procedure, its risks, the alternatives and the likely outcome, "
    "and my questions have been answered. I understand that no guarantees can be made about the result and that "
    "complications may occur even when treatment is performed properly. I voluntarily consent to the proposed "
    "procedure.";
// Ends every expected body, right after the acknowledgement; a witness sentence, when there is
// one, stands before both.
const std::string DECLARATION =
    "Dentist declaration: I have explained to the patient the nature of the proposed procedure, its material risks "
    "and the reasonable alternatives. I have answered all of the patient's questions and believe that the patient "
    "understands and consents to the treatment.";
// The title is the first paragraph of the body itself, so each expected body starts with it.
const std::string TITLE = "INFORMED CONSENT FOR DENTAL TREATMENT";

// Looks the text up in the catalogue, so rewording a description there needs no change to the
// expected bodies. Pass only a type that has an entry: "Other" is offered as a type but has no
// standard description.
std::string standardDescription(const std::string& procedureType) {
    return consent_form::catalogue()["procedure_descriptions"][procedureType].get<std::string>();
}

TEST(ConsentCatalogue, HoldsTheListsTheFormOffers) {
    const Json& catalogue = consent_form::catalogue();
    // JSON arrays compare element by element, so this fixes the order of the types as well as
    // their names.
    EXPECT_EQ(catalogue["procedure_types"], Json({"Extraction", "Root canal therapy", "Implant placement",
                                                  "Conscious sedation", "Orthodontic treatment", "Other"}));
    EXPECT_EQ(catalogue["common_risks"].size(), 9u);
    EXPECT_EQ(catalogue["alternatives"].size(), 8u);

    // Collects the types in the order of the catalogue, which ordered_json keeps. A plain
    // nlohmann::json would sort the keys, and the comparison with the list below would fail.
    Texts risksTypes;
    // The set drops repeated texts while riskCount counts each occurrence. If one risk stood under
    // two types, the count would still be 32 but the set would hold 31. A record keeps a checked
    // risk as its text alone, so a repeated text could not be told apart by type.
    std::set<std::string> risks;
    size_t riskCount = 0;
    for (const auto& [type, entry] : catalogue["procedure_risks"].items()) {
        risksTypes.push_back(type);
        EXPECT_FALSE(entry["short"].get<std::string>().empty()) << type;
        for (const Json& risk : entry["risks"]) {
            risks.insert(risk.get<std::string>());
            ++riskCount;
        }
    }
    // "Other" is missing from this list on purpose: it is offered as a type but carries no risks
    // of its own.
    EXPECT_EQ(risksTypes, (Texts{"Extraction", "Root canal therapy", "Implant placement", "Conscious sedation",
                                 "Orthodontic treatment"}));
    EXPECT_EQ(riskCount, 32u);
    EXPECT_EQ(risks.size(), riskCount) << "a procedure-specific risk occurs twice";

    Texts describedTypes;
    for (const auto& [type, description] : catalogue["procedure_descriptions"].items()) {
        describedTypes.push_back(type);
        // The description is written straight after "Description of the procedure: ", so it has to
        // read as a full sentence there.
        EXPECT_TRUE(description.get<std::string>().starts_with("The proposed procedure is")) << type;
    }
    // The two maps must cover the same types in the same order; a type added to one of them alone
    // fails here.
    EXPECT_EQ(describedTypes, risksTypes);
}

// One row of the body table: the record goes into toEngineData, and body lists the complete
// paragraphs expected back. The name also becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct EngineDataCase {
    const char* name;
    Json record;
    Texts body;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const EngineDataCase& engineDataCase, std::ostream* out) { *out << engineDataCase.name; }

class ConsentBody : public ::testing::TestWithParam<EngineDataCase> {};

// Compares the whole array at once, so a missing, extra or misplaced paragraph fails just as a
// wrong word does.
TEST_P(ConsentBody, ComposesTheParagraphsInOrder) {
    const EngineDataCase& bodyCase = GetParam();
    EXPECT_EQ(consent_form::toEngineData(bodyCase.record)["body"], Json(bodyCase.body));
}

// The date of birth is held in ISO form and written out in the paragraph: 1985-12-10 becomes
// December 10, 1985.
const Json PATIENT = {{"name", "Ada Lovelace"}, {"date_of_birth", "1985-12-10"}, {"chart_number", "A-1001"}};
const std::string PATIENT_LINE = "Patient: Ada Lovelace (DOB December 10, 1985, Chart A-1001).";

// A record as the page collects it, with the given members changed.
Json consentRecord(const Json& changes) {
    // The optional texts start as null, the checked lists as empty and the witness as not
    // required, so a case shows only the paragraphs its own changes bring in.
    Json record = {{"patient", PATIENT},
                   {"date", "2024-03-05"},
                   {"procedure_type", "Extraction"},
                   {"tooth_or_site", "36"},
                   {"procedure_description", nullptr},
                   {"specific_risks", nullptr},
                   {"alternatives_notes", nullptr},
                   {"post_op_expectations", nullptr},
                   {"witness_name", nullptr},
                   {"risks_acknowledged", Json::array()},
                   {"specific_risks_checked", Json::array()},
                   {"alternatives_discussed", Json::array()},
                   {"witness_required", false}};
    // An argument of {} arrives as a null value, not an empty object, and update throws on
    // anything but an object, hence the check. The update replaces whole members and does not
    // merge nested ones: a case that changes the patient must give the name, date of birth and
    // chart number together.
    if (changes.is_object()) record.update(changes);
    return record;
}

// Optional paragraphs appear only when their source has content, and a text of blanks counts as
// none. For a described type the standard description comes first and the free text follows;
// "Other" or no type uses the free text alone, or the reference to the clinical narrative. Checked
// risks go under the chosen type without a check that they belong to it: an implant risk on an
// extraction is labelled "extraction". A witness name is written only when a witness is required.
// Missing values leave their fixed wording in place, as in "Date: ." and "Patient: .".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentBody,
    ::testing::Values(
        EngineDataCase{
            "bare_consent_holds_paragraphs_one_to_four_and_twelve",
            consentRecord({}),
            {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
             "Description of the procedure: " + standardDescription("Extraction"), ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{
            "every_paragraph",
            consentRecord({{"procedure_type", "Implant placement"},
                           {"procedure_description", "Single implant at 36."},
                           {"risks_acknowledged",
                            {"Bleeding during or after the procedure", "Possible need for follow-up appointments"}},
                           {"specific_risks_checked", {"Sinus perforation (upper jaw implants)"}},
                           {"specific_risks", "Bruxism may overload the implant."},
                           {"alternatives_discussed", {"Surgical alternative", "Referral to specialist"}},
                           {"alternatives_notes", "Bridge declined."},
                           {"post_op_expectations", "Soft diet for a week."},
                           {"witness_required", true},
                           {"witness_name", "Sam Witness"}}),
            {TITLE, "Procedure: Implant placement — 36. Date: March 5, 2024.", PATIENT_LINE,
             "Description of the procedure: " + standardDescription("Implant placement") + " Single implant at 36.",
             "Common risks I understand and accept: Bleeding during or after the procedure; Possible need for "
             "follow-up appointments.",
             "Procedure-specific risks (implant placement): Sinus perforation (upper jaw implants).",
             "Additional risks discussed: Bruxism may overload the implant.",
             "Alternatives discussed: Surgical alternative; Referral to specialist. I have had the opportunity to ask "
             "questions and they have been answered to my satisfaction.",
             "Notes on alternatives: Bridge declined.", "Post-operative expectations: Soft diet for a week.",
             "This consent will be witnessed by Sam Witness.", ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{"no_type_and_no_site_is_dental_treatment",
                       consentRecord({{"procedure_type", nullptr}, {"tooth_or_site", nullptr}, {"date", nullptr}}),
                       {TITLE, "Procedure: dental treatment. Date: .", PATIENT_LINE,
                        "Description of the procedure: See clinical narrative for procedure details.", ACKNOWLEDGEMENT,
                        DECLARATION}},
        EngineDataCase{"site_without_type",
                       consentRecord({{"procedure_type", nullptr}, {"tooth_or_site", "maxillary arch"}}),
                       {TITLE, "Procedure: maxillary arch. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: See clinical narrative for procedure details.", ACKNOWLEDGEMENT,
                        DECLARATION}},
        EngineDataCase{"other_with_a_description_uses_it",
                       consentRecord({{"procedure_type", "Other"}, {"procedure_description", "Gingival graft."}}),
                       {TITLE, "Procedure: Other — 36. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: Gingival graft.", ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{"other_without_a_description_refers_to_the_plan",
                       consentRecord({{"procedure_type", "Other"}}),
                       {TITLE, "Procedure: Other — 36. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: See clinical narrative for procedure details.", ACKNOWLEDGEMENT,
                        DECLARATION}},
        EngineDataCase{"the_standard_description_comes_before_the_free_text",
                       consentRecord({{"procedure_description", "Surgical removal of 36 in two sections."}}),
                       {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: " + standardDescription("Extraction") +
                            " Surgical removal of 36 in two sections.",
                        ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{
            "blank_free_texts_count_as_empty",
            consentRecord({{"procedure_description", "  \n "},
                           {"specific_risks", " "},
                           {"alternatives_notes", "\t"},
                           {"post_op_expectations", ""}}),
            {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
             "Description of the procedure: " + standardDescription("Extraction"), ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{
            "a_risk_of_another_type_is_listed_under_the_chosen_type",
            consentRecord({{"specific_risks_checked",
                            {"TMJ strain from prolonged opening", "Sinus perforation (upper jaw implants)"}}}),
            {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
             "Description of the procedure: " + standardDescription("Extraction"),
             "Procedure-specific risks (extraction): TMJ strain from prolonged opening; Sinus perforation "
             "(upper jaw implants).",
             ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{"specific_risks_without_a_type_carry_no_label",
                       consentRecord({{"procedure_type", nullptr},
                                      {"specific_risks_checked", {"Instrument fracture inside a canal"}}}),
                       {TITLE, "Procedure: 36. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: See clinical narrative for procedure details.",
                        "Procedure-specific risks: Instrument fracture inside a canal.", ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{"witness_required_without_a_name",
                       consentRecord({{"witness_required", true}}),
                       {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
                        "Description of the procedure: " + standardDescription("Extraction"),
                        "This consent will be witnessed.", ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{
            "a_witness_name_without_the_requirement_is_not_written",
            consentRecord({{"witness_name", "Sam Witness"}}),
            {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", PATIENT_LINE,
             "Description of the procedure: " + standardDescription("Extraction"), ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{
            "patient_details_that_are_present",
            consentRecord({{"patient", {{"name", "Ada"}, {"date_of_birth", nullptr}, {"chart_number", "A-1"}}}}),
            {TITLE, "Procedure: Extraction — 36. Date: March 5, 2024.", "Patient: Ada (Chart A-1).",
             "Description of the procedure: " + standardDescription("Extraction"), ACKNOWLEDGEMENT, DECLARATION}},
        EngineDataCase{"an_empty_record",
                       Json::object(),
                       {TITLE, "Procedure: dental treatment. Date: .", "Patient: .",
                        "Description of the procedure: See clinical narrative for procedure details.", ACKNOWLEDGEMENT,
                        DECLARATION}}),
    [](const ::testing::TestParamInfo<EngineDataCase>& info) { return std::string(info.param.name); });

// The date of birth and chart number reach the document only through the patient line of the body;
// the patient member is cut down to the name.
TEST(ConsentEngineData, CarriesTheDateAndOnlyThePatientName) {
    const Json engineData = consent_form::toEngineData(consentRecord({}));
    // The member keeps the ISO date; the long form is made separately for the body and for the
    // document's date line.
    EXPECT_EQ(engineData["date"], "2024-03-05");
    EXPECT_EQ(engineData["patient"], Json({{"name", "Ada Lovelace"}}));
    for (const char* absent : {"recipient", "re", "salutation", "closing"}) EXPECT_FALSE(engineData.contains(absent));

    // A missing date and a missing name are treated differently: the date member is left out
    // altogether, while the name is present as empty text.
    const Json withoutDate = consent_form::toEngineData({{"patient", {{"date_of_birth", "1985-12-10"}}}});
    EXPECT_FALSE(withoutDate.contains("date"));
    EXPECT_EQ(withoutDate["patient"], Json({{"name", ""}}));
}

TEST(LetterDispatch, ConsentUsesItsFillAndConvertsItsRecord) {
    // Compares function addresses, so another fill that happened to write the same document would
    // still fail.
    EXPECT_EQ(findFill("consent_form"), &consent_form::fill);
    const Json record = consentRecord({});
    EXPECT_EQ(toEngineData("consent_form", record), consent_form::toEngineData(record));
    // A form name without a conversion of its own gets its record back unchanged, not an error.
    EXPECT_EQ(toEngineData("no_such_form", record), record);
}

// Runs the path from record to package on the real template and compares every top-level paragraph
// with its style, so a body placed above the date line or in a wrong style is caught.
TEST(ConsentDocument, ShippedTemplateHoldsTheBodyUnderTheDateLine) {
    const std::string templateBytes = testing::shippedTemplate("consent_form");
    // An empty string means the template was not built, which skips the test and does not fail it.
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    // A checked risk and a required witness add two optional paragraphs, so the body is longer
    // than the bare one.
    const Json record = consentRecord(
        {{"risks_acknowledged", {"Infection requiring antibiotics or further treatment"}}, {"witness_required", true}});
    // Only the practice's name and the dentist are set; the second PracticeInfo paragraph is
    // therefore expected to stay, but empty.
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.dentist = "Dr. Jane Roe";
    const std::string document =
        generateFormDocument(templateBytes, "consent_form", toEngineData("consent_form", record), identity);

    const engine::XmlDocument content = testing::packageContent(document);
    std::vector<testing::Paragraph> expected = {{"LogoPara", ""},
                                                {"PracticeInfo", "Maple Dental"},
                                                {"PracticeInfo", ""},
                                                {"PracticeRule", ""},
                                                {"LetterDate", "Date: March 5, 2024"}};
    // Each body entry must become one paragraph of its own, in the same order, directly after the
    // date line.
    const Json engineData = consent_form::toEngineData(record);
    for (const Json& paragraph : engineData["body"]) expected.push_back({"BodyPara", paragraph});
    expected.insert(expected.end(), {{"SignSpace", ""}, {"TinyPara", ""}});
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    // The third label names the dentist from the identity, not from the record.
    EXPECT_EQ(testing::signatureLabels(content.get())[2], "Dr. Jane Roe — Dentist");
    // The check returns its failures as text, so an empty result means it found none.
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "consent_form"), "");
}

}
}
