#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tessaline::forms::treatment_plan {

// The option lists the page shares (forms/data/treatment_plan.json): `approaches` and
// `payment_methods`, each option's value its shown text.
const nlohmann::ordered_json& catalogue();

// One treatment row's amounts (or the sums of them): fee and insurance as given (0 when missing), the patient portion
// as given, or else fee less insurance and never below 0.
struct RowAmounts {
    double fee = 0;
    double insurance = 0;
    double patient = 0;
};
RowAmounts rowAmounts(const nlohmann::ordered_json& row);

// Whether an option ticks the box of that label: the same text, the label holding the option's
// first 20 characters, or the label holding its first word (case ignored).
bool ticksBox(const std::string& option, const std::string& label);

// The options the boxes are ticked with: the approach when one is chosen, then every payment method.
std::vector<std::string> tickOptions(const nlohmann::ordered_json& engineData);

// The letter: address block, subject, salutation and closing, date and estimate lines, findings,
// treatment rows with their totals (the header row repeating on every page), the financial summary
// (its insurance line the fees less the patient's portions, so it adds up), the payment
// arrangement and the approach and payment boxes. The record itself is the engine data.
void fillTreatmentPlan(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

}
