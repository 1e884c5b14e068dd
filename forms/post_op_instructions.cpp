/*
 * Composes the post-operative handout as a list of paragraphs for the letter fill. Small helpers
 * each build one paragraph from the record, and toEngineData pushes them in reading order,
 * skipping optional ones that come back empty. The paragraphs for the procedure type come from the
 * parsed catalogue, while the warning signs are fixed text that goes into every handout.
 */
#include "forms/post_op_instructions.hpp"

#include "forms/data/post_op_instructions_json.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::post_op_instructions {

namespace {

const char* const WHEN_TO_CALL =
    "When to call us immediately: heavy bleeding that does not stop after 30 minutes of firm gauze pressure; "
    "severe pain not controlled by medication; swelling that worsens after 72 hours or spreads to the eye/neck; "
    "fever above 38.5°C; pus or foul taste; numbness lasting longer than 24 hours; or any reaction to a "
    "prescribed medication.";

std::string procedureLine(const Json& record) {
    // Type and site share one phrase, such as "Extraction — 36"; the general wording stands in
    // only when both are missing.
    std::string procedure = joinedGiven(record, {"procedure_type", "tooth_or_site"}, " — ");
    if (procedure.empty()) procedure = "dental treatment";
    return "Procedure: " + procedure + ". Procedure date: " + printedDate(member(record, "date")) +
           ". Patient: " + given(member(record, "patient"), "name") + ".";
}

// The catalogue's paragraphs for a procedure type; none for "Other" or a type it lacks.
std::vector<std::string> instructionLines(const std::string& procedureType) {
    return texts(member(member(catalogue(), "instruction_lines"), procedureType));
}

// "Amoxicillin, 500 mg, TID, 7 days (Take with food)"; a row with nothing filled in gives empty text.
std::string prescriptionEntry(const Json& row) {
    std::string entry = joinedGiven(row, {"medication", "dose", "frequency", "duration"}, ", ");
    // The space before the bracket depends on what precedes it: a row holding nothing but notes
    // reads "(Take with food)", with no leading space.
    if (std::string notes = given(row, "notes"); !notes.empty()) entry += (entry.empty() ? "(" : " (") + notes + ")";
    return entry;
}

std::string prescriptionsLine(const Json& prescriptions) {
    std::vector<std::string> entries;
    // The array check keeps a single object or a text from being walked as if its parts were rows.
    // Rows that give no text are left out, so the joined list has no empty places between
    // semicolons.
    if (prescriptions.is_array())
        for (const Json& row : prescriptions)
            if (std::string entry = prescriptionEntry(row); !entry.empty()) entries.push_back(entry);
    return entries.empty() ? std::string() : "Prescriptions: " + joined(entries, "; ") + ".";
}

std::string contactLine(const Json& record) {
    std::string line = "Contact: please reach our office by phone or email";
    // The number extends the same sentence, which is why the full stop is added only after this
    // step.
    if (std::string afterHours = given(member(record, "emergency_contact"), "after_hours_number"); !afterHours.empty())
        line += "; after hours call " + afterHours;
    line += ".";
    const Json& followUp = member(record, "follow_up");
    // Purpose and date are collected first so that either may be missing: both give "Check-up — "
    // and the date, one stands without a dash, and neither drops the sentence.
    std::vector<std::string> appointment;
    if (std::string purpose = given(followUp, "next_appointment_purpose"); !purpose.empty())
        appointment.push_back(purpose);
    if (std::string date = printedDate(member(followUp, "next_appointment_date")); !date.empty())
        appointment.push_back(date);
    if (!appointment.empty()) line += " Next appointment: " + joined(appointment, " — ") + ".";
    return line;
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::post_op_instructions_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const std::string summary = given(record, "procedure_summary");
    const std::string custom = given(record, "custom_instructions");
    const std::string issued = printedDate(member(record, "date"));

    Json body = Json::array();
    // The order of these calls is the order of the printed paragraphs.
    body.push_back("POST-OPERATIVE INSTRUCTIONS");
    body.push_back(procedureLine(record));
    if (!summary.empty()) body.push_back("What was done: " + summary);
    for (const std::string& line : instructionLines(given(record, "procedure_type"))) body.push_back(line);
    if (std::string prescriptions = prescriptionsLine(member(record, "prescriptions")); !prescriptions.empty())
        body.push_back(prescriptions);
    if (!custom.empty()) body.push_back("Additional instructions: " + custom);
    body.push_back(WHEN_TO_CALL);
    body.push_back(contactLine(record));
    if (!issued.empty()) body.push_back("Issued on " + issued + ".");

    Json engineData = Json::object();
    // The date goes out as stored, unlike the printed form used in the body. The key is tested
    // first because a const subscript on a missing key is not allowed.
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    engineData["patient"] = {{"name", given(member(record, "patient"), "name")}};
    engineData["body"] = std::move(body);
    return engineData;
}

}
