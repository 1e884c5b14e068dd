/*
 * Composes a consent letter as plain paragraphs, then places signatures on it, in two steps.
 * toEngineData turns the record into the date, patient name, body paragraphs and signature values;
 * fill sees only that result, so whatever the document needs must have been copied into it. The
 * wording comes partly from the record and partly from the catalogue. In fill the letter is
 * written first, then the witness table is added, and the drawn signatures go in last.
 */
#include "forms/consent_form.hpp"

#include "forms/data/consent_form_json.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/signature.hpp"
#include "forms/letter.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms::consent_form {

namespace {

// Changes ASCII letters only; other bytes stay as they are, so multi-byte UTF-8 characters are not
// broken.
std::string lowerCase(std::string text) {
    for (char& character : text)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    return text;
}

std::string procedureLine(const Json& record) {
    std::string procedure = joinedGiven(record, {"procedure_type", "tooth_or_site"}, " — ");
    if (procedure.empty()) procedure = "dental treatment";
    return "Procedure: " + procedure + ". Date: " + printedDate(member(record, "date")) + ".";
}

std::string patientLine(const Json& patient) {
    std::vector<std::string> details;
    if (std::string birth = printedDate(member(patient, "date_of_birth")); !birth.empty())
        details.push_back("DOB " + birth);
    if (std::string chart = given(patient, "chart_number"); !chart.empty()) details.push_back("Chart " + chart);
    // The brackets come with the details: chart 102 without a birth date gives " (Chart 102)", and
    // with neither the full stop directly follows the name.
    const std::string detail = details.empty() ? std::string() : " (" + joined(details, ", ") + ")";
    return "Patient: " + given(patient, "name") + detail + ".";
}

// The catalogue's standard paragraph for a procedure type; none for "Other" or a type it lacks.
std::string standardDescription(const std::string& procedureType) {
    const Json& description = member(member(catalogue(), "procedure_descriptions"), procedureType);
    return description.is_string() ? description.get<std::string>() : std::string();
}

// As the print describes the procedure: the chosen type's standard text first, then the free text
// (which stands alone for a type without one), else the description's pointer to the narrative.
std::string descriptionLine(const Json& record) {
    std::vector<std::string> parts;
    // Elements of a braced list are const, so each part is taken by value to let it be moved on.
    for (std::string part :
         {standardDescription(given(record, "procedure_type")), given(record, "procedure_description")})
        if (!part.empty()) parts.push_back(std::move(part));
    if (parts.empty()) parts.push_back(given(member(catalogue(), "texts"), "procedure_fallback"));
    return "Description of the procedure: " + joined(parts, " ");
}

constexpr std::string_view signatureKeys[] = {"patient_signature", "patient_signed_at", "witness_signature",
                                              "witness_signed_at"};

// Looks at the drawings alone: a signing time without a signature does not count, and toEngineData
// then passes on none of the four signature keys.
bool hasSignature(const Json& record) {
    for (std::string_view key : {"patient_signature", "witness_signature"}) {
        const Json& value = member(record, key);
        if (!value.is_null() && value != "") return true;
    }
    return false;
}

// A witness signs when the form asks for one, or has drawn a signature already.
bool isWitnessed(const Json& record) {
    const Json& signature = member(record, "witness_signature");
    return isTrue(member(record, "witness_required")) || (!signature.is_null() && signature != "");
}

std::string witnessLabel(const Json& engineData) {
    const std::string name = given(engineData, "witness_name");
    return name.empty() ? std::string("Witness Signature") : name + " — Witness";
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::consent_form_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const std::string procedureType = given(record, "procedure_type");
    const std::vector<std::string> commonRisks = texts(member(record, "risks_acknowledged"));
    const std::vector<std::string> specificRisks = texts(member(record, "specific_risks_checked"));
    const std::vector<std::string> alternatives = texts(member(record, "alternatives_discussed"));
    const std::string additionalRisks = given(record, "specific_risks");
    const std::string alternativesNotes = given(record, "alternatives_notes");
    const std::string expectations = given(record, "post_op_expectations");
    const std::string witness = given(record, "witness_name");

    // Paragraphs stand in the order they are pushed. An optional one is skipped whole when its
    // value is empty, so no lead-in stands without its text.
    Json body = Json::array();
    body.push_back("INFORMED CONSENT FOR DENTAL TREATMENT");
    body.push_back(procedureLine(record));
    body.push_back(patientLine(member(record, "patient")));
    body.push_back(descriptionLine(record));
    if (!commonRisks.empty())
        body.push_back("Common risks I understand and accept: " + joined(commonRisks, "; ") + ".");
    if (!specificRisks.empty()) {
        // A type "Root Canal" gives "Procedure-specific risks (root canal): ..."; without a type
        // the brackets go too.
        const std::string type = procedureType.empty() ? std::string() : " (" + lowerCase(procedureType) + ")";
        body.push_back("Procedure-specific risks" + type + ": " + joined(specificRisks, "; ") + ".");
    }
    if (!additionalRisks.empty()) body.push_back("Additional risks discussed: " + additionalRisks);
    if (!alternatives.empty())
        body.push_back("Alternatives discussed: " + joined(alternatives, "; ") +
                       ". I have had the opportunity to ask questions and they have been answered to my satisfaction.");
    if (!alternativesNotes.empty()) body.push_back("Notes on alternatives: " + alternativesNotes);
    if (!expectations.empty()) body.push_back("Post-operative expectations: " + expectations);
    // Follows the request alone, whereas `witnessed` below is also set by a witness signature
    // already drawn, so a witness table can appear without this sentence.
    if (isTrue(member(record, "witness_required")))
        body.push_back("This consent will be witnessed" + (witness.empty() ? std::string() : " by " + witness) + ".");
    // From here on `texts` names this catalogue object and hides the function of the same name, so
    // calls to that function must stay above this line.
    const Json& texts = member(catalogue(), "texts");
    body.push_back("Patient acknowledgement: " + given(texts, "patient_acknowledgement"));
    body.push_back("Dentist declaration: " + given(texts, "dentist_declaration"));

    Json engineData = Json::object();
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    engineData["patient"] = {{"name", given(member(record, "patient"), "name")}};
    engineData["body"] = std::move(body);
    // One signature is enough to copy whichever of the four keys exist. The contains test is
    // needed because reading an absent key from a const object is undefined behaviour in this
    // library.
    if (hasSignature(record))
        for (std::string_view key : signatureKeys)
            if (record.contains(key)) engineData[key] = record[key];
    engineData["witness_name"] = witness;
    engineData["witnessed"] = isWitnessed(record);
    return engineData;
}

void fill(engine::TemplateFiller& filler, const Json& engineData) {
    // Both signatures are read before fillLetter writes anything, so an error raised while reading
    // them leaves the document as it was.
    const std::optional<Signature> patient = recordSignature(engineData, "patient");
    const std::optional<Signature> witness = recordSignature(engineData, "witness");
    fillLetter(filler, engineData);
    // The witness's lines are copied from the patient's before the patient's signature goes in.
    xmlNode* witnessLabelParagraph =
        isTrue(member(engineData, "witnessed"))
            ? addSignatureTable(filler, "WitnessSignatures", "Patient Signature", witnessLabel(engineData))
            : nullptr;
    // The label is looked up only when there is a signature to place, and a null label skips the
    // signing.
    if (xmlNode* label = patient ? signatureLabel(filler, "Patient Signature") : nullptr)
        signAbove(filler, label, "patient", *patient);
    if (witnessLabelParagraph && witness) signAbove(filler, witnessLabelParagraph, "witness", *witness);
}

}
