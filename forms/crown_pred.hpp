#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::crown_pred {

// The option lists the page offers (forms/data/crown_pred.json): `surfaces`,
// `previous_restoration`, `pulpal`, `periodontal`, `indications` and `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The crown predetermination from its record, which is its own engine data: the patient grid,
// the dentist's numbers, the tooth and its date, the chosen findings in bold (a cell without a
// choice keeps its boxes), the fees (rows without a tooth of their own get the crowned tooth),
// the crowned tooth "◆" and missing teeth "✗" on the chart, the narrative, and the ticked
// indications and supporting documents.
void fillCrown(engine::TemplateFiller& filler, const nlohmann::ordered_json& record);

}
