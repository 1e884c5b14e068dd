#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

// Tables that run over a page break keep their column headings in view.
namespace tessaline::forms {

// Makes the first row of `table` its header row, which office suites repeat at the top of every
// page the table runs onto. A table that has header rows already, or no rows, stays as it is.
void repeatFirstRow(xmlNode* table);

// Fills ProcedureCodes with `fees` in the six fee columns, totals the fee and lab-fee columns and
// repeats its header row. Throws as TemplateFiller::fillFeeTable does.
void fillProcedureFees(engine::TemplateFiller& filler, const nlohmann::ordered_json& fees);

}
