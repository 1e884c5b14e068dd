#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tessaline::forms::cdcp_pred {

// The option lists the page offers (forms/data/cdcp_pred.json): `crown_types`,
// `extent_categories`, `restorability_met`, `eligibility_met` and `documents_attached`.
const nlohmann::ordered_json& catalogue();

// The clinical rationale, one line per statement: the scaling request with its diagnosis,
// severity, medical factors, rationale and chart, then each crown card, then the overall rationale.
std::vector<std::string> rationaleLines(const nlohmann::ordered_json& record);

// The CDCP preauthorization from its record, which is its own engine data: the client grid, the
// dentist's numbers, the scaling code rows (tooth "(scaling)") then every crown card's fee rows
// with the totals, the crowned teeth "◆" and missing teeth "✗" on the chart, the rationale, and
// the documents whose labels the template shows.
void fillCdcp(engine::TemplateFiller& filler, const nlohmann::ordered_json& record);

}
