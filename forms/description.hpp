#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A form described as data (forms/data/<key>.json with its "sections", see forms/README.md): the
// engine data of a record and the fill that writes it, both read from the description.
namespace tessaline::forms {

// The data file of `formKey` (option lists, shared texts, description); null for an unknown key.
const nlohmann::ordered_json* findFormData(std::string_view formKey);

// The data file of `formKey` when it holds a description ("sections"); null otherwise.
const nlohmann::ordered_json* findDescription(std::string_view formKey);

// The record → what the description sends to the document, every part optional:
//   `patient`, `insurance`      the PatientInfo grid (widget patient_insurance), as records;
//   `grids`                     table name → label → text (dates in long form, numbers with their unit);
//   `missing_teeth`, `target_teeth`  the chart's "✗" and "◆" (widget tooth_chart and its `document.marked`);
//   `narrative`                 the narrative lines in their order, one per line (a table's
//                               sentence leaves out the rows whose `rows_with` column is blank;
//                               a field that `joins` another's sentence adds its items to it);
//   `fees`                      the fee table's rows (widget fee_table), a row without a tooth
//                               given the tooth the print gives it;
//   `ticks`                     the labels of the boxes to tick;
//   `bold`                      {table, row, cell, options}: the options to bold in that cell;
//   `declaration`               the declaration text (widget declaration).
nlohmann::ordered_json describedEngineData(const nlohmann::ordered_json& description,
                                           const nlohmann::ordered_json& record);

// A field's value as a grid cell shows it: dates in their long form, numbers with their unit ("7 mm",
// "40%"), an amount whose destination says `money` in the money form, a single box as Yes or No,
// teeth as a comma list.
std::string gridText(const nlohmann::ordered_json& field, const nlohmann::ordered_json& value);

// A table row as a narrative entry reads it: each {column} of `pattern` is the row's text; a blank
// one drops the words just before it, a bracket whose first column is blank drops whole, and
// words without a letter or digit never open the entry.
// "{a, b, c}" joins the given ones of those columns by commas, or reads "—" when none is.
// "{tooth} ({clasp_type}, rest: {rest_seat})" gives "34 (RPI, rest: Mesial occlusal)", "43 (RPI)",
// "(I-bar)", or nothing for a row with only a rest seat.
std::string rowEntry(std::string_view pattern, const nlohmann::ordered_json& row);

// The `format` of a destination that several fields of a section share, read as a row entry over
// the section's values: "{stage} / {grade} ({extent})". A blank one reads the destination's
// `blank` when it has one; empty when none of the fields is given.
std::string formattedText(const nlohmann::ordered_json& destination, const nlohmann::ordered_json& scope);

// Writes engine data of that shape: PatientInfo (with its secondary coverage answer) and the
// provider numbers when `patient` is given,
// each grid, the fee table ProcedureCodes with its totals, the chart, the Narrative table, the ticks,
// the bold options, and the declaration into the layout's Declaration paragraphs. A table the data
// names and the template lacks fails with "table not found: " + its name.
void fillDescribed(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

}
