#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::referral_letter {

// The catalogue the page shares (forms/data/referral_letter.json): `specialties`, `urgencies` and
// the `records` a referral can send along.
const nlohmann::ordered_json& catalogue();

// The referral record → the letter fill's engine data: `date`, `recipient` (the specialist, the
// clinic name as the first address line), `re`, `salutation`, `closing` (only when one was
// entered) and `body`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
