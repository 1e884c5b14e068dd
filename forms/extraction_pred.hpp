#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::extraction_pred {

// The option lists the page offers (forms/data/extraction_pred.json): `case_indications`,
// `classification`, `angulation`, `proximity`, `adjunctive_procedures`, `indications` and
// `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The extraction record → the generic fill's engine data: `date`, `patient`, `insurance`,
// `missing_teeth`, `target_teeth` (the teeth the extraction rows name), `case` (the case overview,
// whose anaesthesia, sedation, socket and graft answers follow the adjunctive procedures),
// `indications`, `narrative` (with the planned extractions and procedures), `fees` and
// `supporting_documents`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
