#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::perio_pred {

// The option lists the page offers (forms/data/perio_pred.json): `furcation_grade`,
// `mobility_grade`, `procedures_requested`, `indications` and `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The record with `perio` added, the diagnosis as the document shows it (the measures with their
// units: "30%", "7 mm"; empty text for what was not recorded, while 0 is a measure), and the
// periodontal record's `sextant_summary` at the top level.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

// The periodontal surgery predetermination from its engine data: the patient grid, the dentist's
// numbers, the diagnosis grid, the fees with their totals, missing teeth "✗" on the chart, the
// narrative followed on new lines by the indications for surgery and the sextant summary, and the
// supporting documents.
void fillPerio(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

}
