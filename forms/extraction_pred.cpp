/*
 * Takes the engine data that the form's description yields and sets five answers of the
 * ClinicalFindings grid on top of it. They are derived from the extraction rows and the ticked
 * adjunctive procedures, and replace whatever the description put under the same labels.
 */
#include "forms/extraction_pred.hpp"

#include "forms/description.hpp"
#include "forms/kit/pred_engine_data.hpp"
#include "forms/kit/record.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::forms::extraction_pred {

namespace {

// Compared whole with the ticked option texts, so a reworded option stops matching without an
// error.
const std::string SEDATION = "IV / oral conscious sedation";
const std::string LOCAL_ONLY = "Local anaesthesia only";
const std::string SOCKET_GRAFT = "Ridge preservation / socket graft";
const std::string BONE_GRAFT = "Bone graft (alveolar augmentation)";

bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}

// Sedation outranks local anaesthesia when both are ticked; with neither the answers stay open.
Json toEngineData(const Json& record) {
    Json engineData = describedEngineData(*findDescription("extraction_pred"), record);
    const std::size_t teeth = rowTeeth(member(record, "extractions")).size();
    const std::vector<std::string> procedures = nonEmptyTexts(member(record, "adjunctive_procedures"));
    const bool sedation = contains(procedures, SEDATION);
    const bool localOnly = contains(procedures, LOCAL_ONLY);
    // An empty list means unanswered and gives blank text; once anything is ticked, an absent
    // procedure reads "No".
    const auto planned = [&](const std::string& procedure) -> std::string {
        if (procedures.empty()) return {};
        return contains(procedures, procedure) ? "Yes" : "No";
    };
    // Missing levels are created here. The reference points into engineData's storage, so adding
    // another grid while it is in use could leave it dangling.
    Json& overview = engineData["grids"]["ClinicalFindings"];
    overview["Number of Teeth to Extract"] = teeth == 0 ? std::string() : std::to_string(teeth);
    overview["Anesthesia"] = sedation ? "Local + IV / oral sedation" : localOnly ? LOCAL_ONLY : std::string();
    overview["Sedation Planned"] = sedation ? "Yes" : localOnly ? "No" : std::string();
    overview["Socket Preservation?"] = planned(SOCKET_GRAFT);
    overview["Bone Graft Planned?"] = planned(BONE_GRAFT);
    return engineData;
}

}
