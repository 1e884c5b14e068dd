#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::scaling_pred {

// The option lists the page offers (forms/data/scaling_pred.json): `indications` and
// `supporting_documents`.
const nlohmann::ordered_json& catalogue();

// The request for additional scaling units from its record, which is its own engine data: the
// client's name, birth date, chart number, carrier and policy number, the dentist's numbers, the
// units used and requested with the last root planing and the periodontal diagnosis, the fees with
// their totals, the narrative followed on a new line by the sextant summary, and the supporting
// documents. The chart is left as the template has it: this form records no teeth.
void fillScaling(engine::TemplateFiller& filler, const nlohmann::ordered_json& record);

}
