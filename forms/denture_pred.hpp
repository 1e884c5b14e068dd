#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::denture_pred {

// The denture's option lists the page offers (forms/data/denture_pred.json): the case selects, the
// clasp selects, `indications`, `adjunctive_procedures` and `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The denture record → the generic fill's engine data: `date`, `patient`, `insurance`,
// `missing_teeth`, the retained natural teeth as `target_teeth` ("◆" on the chart), `case` (the
// case summary by its labels), `indications`, `narrative` (the entered text, the edentulous arch
// summary, the teeth to be extracted at fitting, the clasps and the adjunctive procedures, one line
// each), `fees` unchanged and `supporting_documents`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
