/*
 * Writes the body and headings of a recall letter as engine data for the letter fill. The opening
 * line combines the last visit and the recall interval, each with a fallback wording; the planned
 * items and a custom message follow when given, and two fixed paragraphs close the body. The
 * subject line comes from the catalogue, not from the record.
 */
#include "forms/recall_letter.hpp"

#include "engine/formats.hpp"
#include "forms/data/recall_letter_json.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::recall_letter {

namespace {

// "A", "A; and B", "A; B; and C".
std::string joinSeries(const std::vector<std::string>& items) {
    // With no item or one there is nothing to separate, so the result is empty or the item itself.
    if (items.size() < 2) return joined(items, "");
    const std::vector<std::string> allButLast(items.begin(), items.end() - 1);
    return joined(allButLast, "; ") + "; and " + items.back();
}

// "6-month " for a non-zero interval; anything else (0, none, text) is the "next" recall.
std::string intervalWords(const Json& interval) {
    // The type is tested before the value is read, because get<double>() throws on a text.
    if (!interval.is_number() || interval.get<double>() == 0) return "next ";
    return engine::valueText(interval) + "-month ";
}

std::string openingLine(const Json& record) {
    const std::string lastVisit = printedDate(member(record, "last_visit_date"));
    // Both wordings end in a comma and a space, which the next part of the sentence relies on. No
    // last visit and an interval of 6 give "since your last appointment with us, and our records
    // show you are due for your 6-month recall examination."
    const std::string since =
        lastVisit.empty() ? "your last appointment with us, " : "your last visit on " + lastVisit + ", ";
    return "It has been some time since " + since + "and our records show you are due for your " +
           intervalWords(member(record, "recommended_recall_interval_months")) + "recall examination.";
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::recall_letter_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& patient = member(record, "patient");
    const std::string name = given(patient, "name");
    const std::vector<std::string> items = texts(member(record, "next_visit_includes"));
    const std::string message = given(record, "custom_message");
    std::string salutation = given(record, "salutation");
    if (salutation.empty()) salutation = "Dear " + name;

    Json body = Json::array();
    body.push_back(openingLine(record));
    if (!items.empty()) body.push_back("Your next recommended visit will include: " + joinSeries(items) + ".");
    if (!message.empty()) body.push_back(message);
    body.push_back(
        "Regular dental visits help us catch small problems before they become big ones, keep your gums healthy, "
        "and maintain your overall oral health.");
    body.push_back(
        "Please call our office or email us to schedule your appointment, or book online through our website.");

    Json engineData = Json::object();
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    engineData["recipient"] = {{"name", name}, {"address", addressLines(member(patient, "address"))}};
    // A const subscript cannot add a missing key, so the catalogue data must contain `subject`.
    engineData["re"] = catalogue()["subject"];
    engineData["salutation"] = withTrailingComma(salutation);
    // An empty closing leaves the key out altogether instead of sending an empty text to the
    // letter fill.
    if (!given(record, "closing").empty()) engineData["closing"] = record["closing"];
    engineData["body"] = std::move(body);
    return engineData;
}

}
