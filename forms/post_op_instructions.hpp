#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::post_op_instructions {

// The catalogue the page shares (forms/data/post_op_instructions.json): `procedure_types`,
// `instruction_blocks` (type → the print view's lists) and `instruction_lines` (type → the
// document's paragraphs).
const nlohmann::ordered_json& catalogue();

// The post-operative record → the letter fill's engine data: `date`, `patient` (its name only) and
// `body`, the handout's paragraphs in reading order.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
