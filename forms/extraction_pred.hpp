#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::extraction_pred {

// The extraction record → its description's engine data, with the case overview's own answers in
// ClinicalFindings: the number of rows that name a tooth, and the anaesthesia, sedation, socket
// and graft answers that follow the adjunctive procedures.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
