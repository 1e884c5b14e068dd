#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Reading a described form's record into engine data: the teeth of a table's rows, numbers with units.
namespace tessaline::forms {

// The trimmed, non-empty `tooth` of each row of a repeat table, in row order.
std::vector<std::string> rowTeeth(const nlohmann::ordered_json& rows);

// A number with its unit ("0 months", "40%"), or alone without one; empty when no number is given.
std::string withUnit(const nlohmann::ordered_json& value, std::string_view unit);

}
