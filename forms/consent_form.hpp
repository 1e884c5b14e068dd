#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::consent_form {

// The catalogue the page shares (forms/data/consent_form.json): `procedure_types`, `common_risks`,
// `procedure_risks` (type → `short`, `risks`), `alternatives` and `procedure_descriptions` (type → text).
const nlohmann::ordered_json& catalogue();

// The consent record → the letter fill's engine data: `date`, `patient` (its name only) and `body`,
// the consent's paragraphs in reading order; the signatures, their times and the witness's name
// when the record holds signatures.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

// The letter fill, then each signature above its signer's line: the patient's in the Signatures
// table, the witness's in a witness table added under it. Throws EngineError for a signature that is
// not a PNG within bounds.
void fill(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

}
