#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::nightguard_pred {

// The option lists the page offers (forms/data/nightguard_pred.json): the six appliance selects,
// the six finding selects, `indications`, `adjunctive_procedures` and `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The night guard record → the generic fill's engine data: `date`, `patient`, `insurance`, `case`
// (the appliance summary), `indications`, `narrative` (with the joint and muscle findings, the
// examination notes and the follow-up procedures), `fees` and `supporting_documents`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
