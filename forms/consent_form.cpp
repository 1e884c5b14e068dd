#include "forms/consent_form.hpp"

#include "forms/data/consent_form_json.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms::consent_form {

namespace {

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
    if (std::string birth = given(patient, "date_of_birth"); !birth.empty()) details.push_back("DOB " + birth);
    if (std::string chart = given(patient, "chart_number"); !chart.empty()) details.push_back("Chart " + chart);
    const std::string detail = details.empty() ? std::string() : " (" + joined(details, ", ") + ")";
    return "Patient: " + given(patient, "name") + detail + ".";
}

// The catalogue's standard paragraph for a procedure type; none for "Other" or a type it lacks.
std::string standardDescription(const std::string& procedureType) {
    const Json& description = member(member(catalogue(), "procedure_descriptions"), procedureType);
    return description.is_string() ? description.get<std::string>() : std::string();
}

std::string descriptionLine(const Json& record) {
    std::string description = given(record, "procedure_description");
    if (description.empty()) description = standardDescription(given(record, "procedure_type"));
    if (description.empty()) description = "See the attached treatment plan for details of the proposed procedure.";
    return "Description of the procedure: " + description;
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

    Json body = Json::array();
    body.push_back("INFORMED CONSENT FOR DENTAL TREATMENT");
    body.push_back(procedureLine(record));
    body.push_back(patientLine(member(record, "patient")));
    body.push_back(descriptionLine(record));
    if (!commonRisks.empty())
        body.push_back("Common risks I understand and accept: " + joined(commonRisks, "; ") + ".");
    if (!specificRisks.empty()) {
        const std::string type = procedureType.empty() ? std::string() : " (" + lowerCase(procedureType) + ")";
        body.push_back("Procedure-specific risks" + type + ": " + joined(specificRisks, "; ") + ".");
    }
    if (!additionalRisks.empty()) body.push_back("Additional risks discussed: " + additionalRisks);
    if (!alternatives.empty())
        body.push_back("Alternatives discussed: " + joined(alternatives, "; ") +
                       ". I have had the opportunity to ask questions and they have been answered to my satisfaction.");
    if (!alternativesNotes.empty()) body.push_back("Notes on alternatives: " + alternativesNotes);
    if (!expectations.empty()) body.push_back("Post-operative expectations: " + expectations);
    const Json& witnessRequired = member(record, "witness_required");
    if (witnessRequired.is_boolean() && witnessRequired.get<bool>())
        body.push_back("This consent will be witnessed" + (witness.empty() ? std::string() : " by " + witness) + ".");
    body.push_back(
        "Patient acknowledgement: I have read (or had read to me) the above information, I understand the "
        "risks, benefits and alternatives, and I consent to the procedure described. By signing below, I "
        "confirm my consent.");

    Json engineData = Json::object();
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    engineData["patient"] = {{"name", given(member(record, "patient"), "name")}};
    engineData["body"] = std::move(body);
    return engineData;
}

}
