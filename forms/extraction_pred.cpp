#include "forms/extraction_pred.hpp"

#include "forms/data/extraction_pred_json.hpp"
#include "forms/kit/record.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::forms::extraction_pred {

namespace {

const std::string SEDATION = "IV / oral conscious sedation";
const std::string LOCAL_ONLY = "Local anaesthesia only";
const std::string SOCKET_GRAFT = "Ridge preservation / socket graft";
const std::string BONE_GRAFT = "Bone graft (alveolar augmentation)";

bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The extraction rows that name a tooth; the others are blank rows the form started with.
std::vector<Json> rowsWithTooth(const Json& record) {
    std::vector<Json> rows;
    if (const Json& extractions = member(record, "extractions"); extractions.is_array())
        for (const Json& row : extractions)
            if (!given(row, "tooth").empty()) rows.push_back(row);
    return rows;
}

// "38: Surgical (sectioning / increased time), Mesioangular (distal root curved)"; "38: —" when
// nothing but the tooth is given.
std::string extractionEntry(const Json& row) {
    std::vector<std::string> details;
    for (const char* name : {"classification", "angulation", "proximity"})
        if (std::string detail = given(row, name); !detail.empty()) details.push_back(detail);
    std::string entry = given(row, "tooth") + ": " + (details.empty() ? "—" : joined(details, ", "));
    if (std::string notes = given(row, "notes"); !notes.empty()) entry += " (" + notes + ")";
    return entry;
}

std::string narrativeText(const Json& record, const std::vector<Json>& rows,
                          const std::vector<std::string>& procedures) {
    std::vector<std::string> parts;
    if (std::string narrative = given(record, "narrative"); !narrative.empty()) parts.push_back(narrative);
    if (!rows.empty()) {
        std::vector<std::string> entries;
        for (const Json& row : rows) entries.push_back(extractionEntry(row));
        parts.push_back("Planned extractions — " + joined(entries, "; ") + ".");
    }
    if (!procedures.empty())
        parts.push_back("Surgical / adjunctive procedures planned: " + joined(procedures, "; ") + ".");
    return joined(parts, "\n");
}

// Sedation outranks local anaesthesia when both are ticked; with neither the answers stay open.
Json caseOverview(const Json& record, const std::vector<Json>& rows, const std::vector<std::string>& procedures) {
    const bool sedation = contains(procedures, SEDATION);
    const bool localOnly = contains(procedures, LOCAL_ONLY);
    const auto planned = [&](const std::string& procedure) -> std::string {
        if (procedures.empty()) return {};
        return contains(procedures, procedure) ? "Yes" : "No";
    };
    return {{"Number of Teeth to Extract", rows.empty() ? std::string() : std::to_string(rows.size())},
            {"Primary Reason", given(record, "case_indication")},
            {"Anesthesia", sedation    ? "Local + IV / oral sedation"
                           : localOnly ? LOCAL_ONLY
                                       : std::string()},
            {"Sedation Planned", sedation    ? "Yes"
                                 : localOnly ? "No"
                                             : std::string()},
            {"Socket Preservation?", planned(SOCKET_GRAFT)},
            {"Bone Graft Planned?", planned(BONE_GRAFT)}};
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::extraction_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const std::vector<Json> rows = rowsWithTooth(record);
    const std::vector<std::string> procedures = nonEmptyTexts(member(record, "adjunctive_procedures"));

    Json targetTeeth = Json::array();
    for (const Json& row : rows) targetTeeth.push_back(given(row, "tooth"));

    Json engineData = Json::object();
    engineData["date"] = member(record, "date");
    engineData["patient"] = recordOrEmpty(member(record, "patient"));
    engineData["insurance"] = recordOrEmpty(member(record, "insurance"));
    engineData["missing_teeth"] = listOrEmpty(member(record, "missing_teeth"));
    engineData["target_teeth"] = std::move(targetTeeth);
    engineData["case"] = caseOverview(record, rows, procedures);
    engineData["indications"] = listOrEmpty(member(record, "indications"));
    engineData["narrative"] = narrativeText(record, rows, procedures);
    engineData["fees"] = listOrEmpty(member(record, "fees"));
    engineData["supporting_documents"] = listOrEmpty(member(record, "supporting_documents"));
    return engineData;
}

}
