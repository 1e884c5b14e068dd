#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::ortho_pred {

// The option lists the page offers (forms/data/ortho_pred.json): the four radio groups
// `angle_class`, `skeletal_pattern`, `phase` and `treatment_type`, and the check lists `findings`,
// `indications` and `records_attached`.
const nlohmann::ordered_json& catalogue();

// The orthodontic record → the generic fill's engine data: `date`, `patient`, `insurance`, `case`
// (the classification and the duration), `case2` (the measurements with their units),
// `indications` (the ticked ones, then the additional findings as one item), `narrative`, `fees`
// and, as `supporting_documents`, the records obtained. No chart data: the template has no chart.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
