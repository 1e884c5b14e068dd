#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::bridge_pred {

// The bridge's option lists the page offers (forms/data/bridge_pred.json): the case selects, the
// abutment and pontic selects, `indications`, `adjunctive_procedures` and `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The bridge record → the generic fill's engine data: `date`, `patient`, `insurance`,
// `missing_teeth`, the abutment teeth as `target_teeth` ("◆" on the chart), `case` (the case
// summary by its labels), `indications`, `narrative` (the entered text, the span summary, the
// abutment and pontic teeth and the adjunctive procedures, one line each), `fees` unchanged and
// `supporting_documents`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
