/*
 * Turns a referral record into a letter to a specialist. toEngineData takes the patient,
 * specialist and referral sections once and hands them to helpers that write the address block,
 * the subject, the salutation and single body paragraphs. Several details, such as the tooth or
 * region and the urgency, appear in more than one of these places, so a change to how one is
 * worded has to be made in each helper.
 */
#include "forms/referral_letter.hpp"

#include "engine/unicode_text.hpp"
#include "forms/data/referral_letter_json.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::referral_letter {

namespace {

Json recipient(const Json& specialist) {
    std::vector<std::string> address;
    // The clinic goes in ahead of the street lines because the order of this vector is the order
    // of the address.
    if (std::string clinic = given(specialist, "practice_name"); !clinic.empty()) address.push_back(clinic);
    for (const std::string& line : addressLines(member(specialist, "address"))) address.push_back(line);
    return {{"name", joinedGiven(specialist, {"name", "specialty"}, ", ")}, {"address", address}};
}

// "Ada Lovelace (DOB December 10, 1985) — 38": the date of birth as the letter writes its date.
std::string subject(const Json& patient, const Json& referral) {
    std::string text = given(patient, "name");
    if (std::string birth = printedDate(member(patient, "date_of_birth")); !birth.empty())
        text += " (DOB " + birth + ")";
    // The region is appended on its own condition, so the subject reads properly with the birth
    // date, the region, both or neither.
    if (std::string region = given(referral, "tooth_or_region"); !region.empty()) text += " — " + region;
    return text;
}

std::string openingLine(const std::string& name, const Json& referral) {
    std::string reason = given(referral, "reason");
    // The reason sits in the middle of a sentence, so a missing one needs wording that fits after
    // "for".
    if (reason.empty()) reason = "consultation and possible treatment";
    std::string line = "I am referring my patient " + name + " for " + reason + ".";
    // The urgency is inserted as entered and must read well after "is": "urgent" gives "This
    // referral is urgent."
    if (std::string urgency = given(referral, "urgency"); !urgency.empty())
        line += " This referral is " + urgency + ".";
    return line;
}

std::string summaryLine(const Json& patient, const Json& referral) {
    std::vector<std::string> items = {"Name: " + given(patient, "name")};
    // The labels carry their own colon and space, and the array's order is the order in the
    // summary.
    const std::pair<const char*, std::string> details[] = {
        {"DOB: ", printedDate(member(patient, "date_of_birth"))},
        {"Phone: ", given(patient, "phone")},
        {"Chart No.: ", given(patient, "chart_number")},
        {"Tooth/Region: ", given(referral, "tooth_or_region")},
        {"Urgency: ", given(referral, "urgency")},
    };
    for (const auto& [label, value] : details)
        if (!value.empty()) items.push_back(label + value);
    return "Patient Summary — " + joined(items, "; ") + ".";
}

std::string notificationLine(const Json& record) {
    std::string phone = given(member(record, "patient"), "phone");
    // The phone is used only in the sentence for a patient who has not been told; the fallback
    // lets that sentence stand without a number.
    if (phone.empty()) phone = "the number on file";
    const std::string notice =
        isTrue(member(record, "patient_notified"))
            ? "The patient has been informed of this referral and given your contact details."
            : "Please contact the patient directly at " + phone + " to arrange the consultation.";
    return notice + " I would appreciate a copy of your consultation report and treatment summary for our records.";
}

// "Dear " + the specialist's name up to its first comma (degrees follow it), or "Dear Colleague,".
std::string salutation(const Json& specialist) {
    const std::string name = given(specialist, "name");
    // "Ana Ruiz, DMD, MSc" is cut at the first comma to "Ana Ruiz". Without a comma find returns
    // npos, and substr then takes the whole name. A name that starts with a comma leaves nothing,
    // which leads to the "Colleague" wording below.
    std::string addressed = engine::trimWhitespace(std::string_view(name).substr(0, name.find(',')));
    if (addressed.empty()) addressed = "Colleague";
    return "Dear " + addressed + ",";
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::referral_letter_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& patient = member(record, "patient");
    const Json& specialist = member(record, "specialist");
    const Json& referral = member(record, "referral");
    const std::string name = given(patient, "name");
    const std::string clinicalSummary = given(record, "clinical_summary");
    const std::string treatment = given(record, "treatment_requested");
    const std::vector<std::string> records = texts(member(record, "attached_records"));
    const std::string notes = given(record, "referrer_notes");

    // The opening, summary, notification and thanks are in every letter; the four paragraphs
    // between summary and notification appear only when their field has content.
    Json body = Json::array();
    body.push_back(openingLine(name, referral));
    body.push_back(summaryLine(patient, referral));
    if (!clinicalSummary.empty()) body.push_back("Clinical Summary: " + clinicalSummary);
    if (!treatment.empty()) body.push_back("Treatment Requested: " + treatment);
    if (!records.empty()) body.push_back("Records Attached: " + joined(records, "; ") + ".");
    if (!notes.empty()) body.push_back("Additional Notes: " + notes);
    body.push_back(notificationLine(record));
    body.push_back("Thank you for your assistance with this patient.");

    Json engineData = Json::object();
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    engineData["recipient"] = recipient(specialist);
    engineData["re"] = subject(patient, referral);
    // The salutation helper already ends its text with a comma, so none is added here.
    engineData["salutation"] = salutation(specialist);
    if (!given(record, "closing").empty()) engineData["closing"] = record["closing"];
    engineData["body"] = std::move(body);
    return engineData;
}

}
