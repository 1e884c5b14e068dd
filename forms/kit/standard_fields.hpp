#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// What every dental form shares: the fee table's columns, the patient and insurance grid and the
// missing teeth of the tooth chart.
namespace tessaline::forms {

// The six columns of every procedure-fee table: tooth, code, description, fee, lab fee, units.
extern const engine::ColumnMap FEE_COLS;

// Label → value for the standard patient and insurance grid, in the grid's order.
nlohmann::ordered_json patientInsuranceGrid(const nlohmann::ordered_json& patient,
                                            const nlohmann::ordered_json& insurance,
                                            std::string_view nameLabel = "Patient Name");

// Fills PatientInfo from `patient` and `insurance` and ticks its secondary coverage answer: "Yes
// (attach details)" when the insurance's `secondary` is true (or "true"), else "No". Throws when
// the template has no PatientInfo table.
void fillPatientInfo(engine::TemplateFiller& filler, const nlohmann::ordered_json& patient,
                     const nlohmann::ordered_json& insurance, std::string_view nameLabel = "Patient Name");

// The engine data's `missing_teeth`, each entry as text; empty when absent.
std::vector<std::string> missingTeeth(const nlohmann::ordered_json& engineData);

}
