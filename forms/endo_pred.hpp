#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::endo_pred {

// The option lists the page offers (forms/data/endo_pred.json): `procedure_type`, `pulpal_dx`,
// `periapical_dx`, `calcification`, `curvature`, `restorability`, `indications` and
// `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The root canal predetermination from its record, which is its own engine data: the patient
// grid, the dentist's numbers, the tooth's findings, the fees with their totals, the treated tooth
// "◆" and missing teeth "✗" on the chart, the narrative followed on a new line by the canal anatomy,
// the CBCT indication and the indications, and the supporting documents.
void fillEndo(engine::TemplateFiller& filler, const nlohmann::ordered_json& record);

}
