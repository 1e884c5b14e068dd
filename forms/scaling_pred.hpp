#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::scaling_pred {

// The scaling record → its description's engine data, with the patient's name also under the
// label an office's earlier template gave it ("Client Name").
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
