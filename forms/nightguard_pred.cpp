/*
 * Turns the record of a night guard predetermination into the engine data its form is filled from,
 * and holds the form's parsed catalogue. toEngineData copies or reshapes each part of the record
 * and gets the narrative from narrativeText, which adds the clinical findings and the follow-up
 * procedures to what the dentist typed. Parts of the wrong type are replaced by empty ones, so an
 * incomplete record still gives engine data with every key.
 */
#include "forms/nightguard_pred.hpp"

#include "engine/formats.hpp"
#include "forms/data/nightguard_pred_json.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::nightguard_pred {

namespace {

// Pairs the member of `findings` that holds a value with the words naming it in the narrative. A
// new row in FINDINGS is enough to have a further finding read and printed.
struct Finding {
    const char* field;
    const char* caption;
};

// The findings in the order the narrative names them.
constexpr Finding FINDINGS[] = {{"clicking", "TMJ clicking"},
                                {"crepitus", "TMJ crepitus"},
                                {"deviation", "mandibular deviation"},
                                {"limited_opening", "limited opening"},
                                {"muscle_pain", "pain on muscle palpation"},
                                {"tooth_wear", "wear facets / tooth wear"}};

// "None" is a finding the dentist recorded, so it is named like any other.
std::string findingsSentence(const Json& findings) {
    // With clicking "Left" and tooth_wear "None" the result is "Clinical findings — TMJ clicking:
    // Left; wear facets / tooth wear: None." Findings left blank are skipped, and with none given
    // there is no sentence.
    std::vector<std::string> items;
    for (const Finding& finding : FINDINGS)
        if (std::string value = given(findings, finding.field); !value.empty())
            items.push_back(std::string(finding.caption) + ": " + value);
    return items.empty() ? std::string() : "Clinical findings — " + joined(items, "; ") + ".";
}

// The parts follow a fixed order, each starting on a new line: typed narrative, findings, notes on
// the findings, procedures. Each is added only when it has text, so no empty lines appear between
// them, and a record with none gives empty text.
std::string narrativeText(const Json& record) {
    const Json& findings = member(record, "findings");
    const std::vector<std::string> procedures = nonEmptyTexts(member(record, "adjunctive_procedures"));

    std::vector<std::string> parts;
    if (std::string narrative = given(record, "narrative"); !narrative.empty()) parts.push_back(narrative);
    if (std::string sentence = findingsSentence(findings); !sentence.empty()) parts.push_back(sentence);
    if (std::string notes = given(findings, "notes"); !notes.empty()) parts.push_back(notes);
    if (!procedures.empty()) parts.push_back("Adjunctive / follow-up procedures: " + joined(procedures, "; ") + ".");
    return joined(parts, "\n");
}

}

const Json& catalogue() {
    // Parsed on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const Json parsed = Json::parse(data::nightguard_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& summary = member(record, "case");
    Json engineData = Json::object();
    // Passed on as stored, null included; unlike the parts below it is not brought to a fixed
    // type.
    engineData["date"] = member(record, "date");
    engineData["patient"] = recordOrEmpty(member(record, "patient"));
    engineData["insurance"] = recordOrEmpty(member(record, "insurance"));
    // The library reads a braced list as an object only when each entry is a pair starting with a
    // string; any other entry would turn the whole value into an array. The six labels are present
    // in this order even when their values are empty.
    engineData["case"] = {{"Appliance Type", engine::valueText(member(summary, "appliance_type"))},
                          {"Arch", engine::valueText(member(summary, "arch"))},
                          {"Primary Indication", engine::valueText(member(summary, "primary_indication"))},
                          {"Bruxism Severity", engine::valueText(member(summary, "bruxism_severity"))},
                          {"Fabrication Method", engine::valueText(member(summary, "fabrication_method"))},
                          {"Patient Wear Schedule", engine::valueText(member(summary, "wear_schedule"))}};
    // A value that is not a list becomes an empty one, so code that goes through the indications,
    // fees or documents meets an array.
    engineData["indications"] = listOrEmpty(member(record, "indications"));
    engineData["narrative"] = narrativeText(record);
    engineData["fees"] = listOrEmpty(member(record, "fees"));
    engineData["supporting_documents"] = listOrEmpty(member(record, "supporting_documents"));
    return engineData;
}

}
