#pragma once

#include <nlohmann/json.hpp>

namespace tessaline::forms::consent_form {

// The catalogue the page shares (forms/data/consent_form.json): `procedure_types`, `common_risks`,
// `procedure_risks` (type → `short`, `risks`), `alternatives` and `procedure_descriptions` (type → text).
const nlohmann::ordered_json& catalogue();

// The consent record → the letter fill's engine data: `date`, `patient` (its name only) and `body`,
// the consent's paragraphs in reading order.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
