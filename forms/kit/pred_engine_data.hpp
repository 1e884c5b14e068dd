#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Building the generic predetermination fill's engine data from a form record.
namespace tessaline::forms {

// The engine data of a form on the generic fill, in its order: the record's `date`, `patient`,
// `insurance` and `missing_teeth` (empty when not given), the form's `target_teeth`, `case` and
// `narrative`, and the record's `indications`, `fees` and `supporting_documents` lists.
nlohmann::ordered_json predEngineData(const nlohmann::ordered_json& record, const std::vector<std::string>& targetTeeth,
                                      nlohmann::ordered_json findings, const std::string& narrative);

// The trimmed, non-empty `tooth` of each row of a repeat table, in row order.
std::vector<std::string> rowTeeth(const nlohmann::ordered_json& rows);

// A number with its unit ("0 months", "40%"), or alone without one; empty when no number is given.
std::string withUnit(const nlohmann::ordered_json& value, std::string_view unit);

// `lead`, the non-empty items joined by `separator` and a full stop; empty without items.
std::string sentence(std::string_view lead, const std::vector<std::string>& items, std::string_view separator);

// The non-empty parts, one per line.
std::string narrativeLines(const std::vector<std::string>& parts);

}
