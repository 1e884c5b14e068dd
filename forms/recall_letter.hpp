#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::recall_letter {

// The catalogue the page shares (forms/data/recall_letter.json): the `subject` line and the
// `next_visit_items` the letter can list.
const nlohmann::ordered_json& catalogue();

// The recall record → the letter fill's engine data: `date`, `recipient` (the patient and their
// address), `re`, `salutation`, `closing` (only when one was entered) and `body`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
