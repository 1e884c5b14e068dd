#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms::implant_pred {

// The phases and option lists the page offers (forms/data/implant_pred.json): `phases` (number,
// procedure, typical duration), `case_type`, `surgical_approach`, `loading_protocol`,
// `cbct_findings`, `adjunctive_procedures`, `supporting_documents`, `arch`, `bone_quality` and
// `phase_status`.
const nlohmann::ordered_json& catalogue();

// The implant predetermination from its record, which is its own engine data: the patient grid
// and the dentist's numbers, the case details, every chosen option and the secondary coverage
// ticked by label, the missing teeth ticked on the chart, one ImplantSites row per site, the
// applicable phases of the timeline with their dates and status, the timeline summary, the fees
// with their totals and the narrative.
void fillImplant(engine::TemplateFiller& filler, const nlohmann::ordered_json& record);

}
