#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

// The fill of the predetermination and claim templates that need nothing of their own.
namespace tessaline::forms {

// Fills a template of the common predetermination layout from engine data, every field optional:
// `patient` and `insurance` into PatientInfo, the dentist's numbers into ProviderInfo, `case` into
// ClinicalFindings, `case2` into ClinicalFindings2 where the template has it, `fees` into
// ProcedureCodes with its totals, `target_teeth` ("◆") and `missing_teeth` ("✗") on the chart,
// `narrative` followed by a sentence of `indications` into Narrative, and ticks the boxes whose
// labels equal `supporting_documents`. A template lacking PatientInfo, ProcedureCodes or Narrative
// (or ClinicalFindings while `case` is given) fails with "table not found: " + the name.
void fillGenericPred(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

}
