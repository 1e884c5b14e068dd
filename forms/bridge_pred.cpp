/*
 * Turns a bridge record into the engine data that the shared predetermination fill takes, and
 * touches no document itself. toEngineData reads the case, abutment and pontic parts, reshapes
 * them into labelled findings and a narrative, and hands both to predEngineData with the abutment
 * teeth. The option lists are separate, read-only data that the conversion does not consult.
 */
#include "forms/bridge_pred.hpp"

#include "engine/formats.hpp"
#include "forms/data/bridge_pred_json.hpp"
#include "forms/kit/pred_engine_data.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::bridge_pred {

namespace {

// "Abutment teeth: 24, 26. Pontic sites: 25." with either half left out when it has no teeth.
std::string spanLine(const std::vector<std::string>& abutments, const std::vector<std::string>& pontics) {
    // Abutments 24 and 26 with no pontics make one half and give "Abutment teeth: 24, 26."; the
    // separator's full stop only falls between two halves, so the last one is added by hand.
    std::vector<std::string> halves;
    if (!abutments.empty()) halves.push_back("Abutment teeth: " + joined(abutments, ", "));
    if (!pontics.empty()) halves.push_back("Pontic sites: " + joined(pontics, ", "));
    return halves.empty() ? std::string() : joined(halves, ". ") + ".";
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::bridge_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& bridgeCase = member(record, "case");
    const std::vector<std::string> abutments = rowTeeth(member(record, "abutments"));
    const std::vector<std::string> pontics = rowTeeth(member(record, "pontics"));

    // Each entry is a pair with a text key, which makes the library build an object here and not
    // an array.
    Json findings = {
        {"Bridge Type", engine::valueText(member(bridgeCase, "bridge_type"))},
        {"Material", engine::valueText(member(bridgeCase, "material"))},
        {"Arch", engine::valueText(member(bridgeCase, "arch"))},
        {"Primary Reason", engine::valueText(member(bridgeCase, "primary_reason"))},
        {"Edentulous Duration", withUnit(member(bridgeCase, "edentulous_duration_months"), "months")},
        {"Implant Alternative Discussed?", engine::valueText(member(bridgeCase, "implant_alternative_discussed"))}};
    const std::string narrative = narrativeLines(
        {given(record, "narrative"), engine::valueText(member(bridgeCase, "span_summary")),
         spanLine(abutments, pontics),
         sentence("Planned adjunctive procedures: ", texts(member(record, "adjunctive_procedures")), "; ")});
    return predEngineData(record, abutments, std::move(findings), narrative);
}

}
