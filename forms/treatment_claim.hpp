#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace tessaline::forms::treatment_claim {

// The claim's sums in whole cents, so that a claim paid in full owes exactly nothing.
struct ClaimTotals {
    std::int64_t fee = 0;
    std::int64_t lab = 0;
    std::int64_t combined = 0;
    std::int64_t outstanding = 0;
};

// Fees and lab fees of every procedure row, and what the patient and the insurer paid; a missing
// or unreadable amount counts as 0, every amount is taken to the nearest cent.
ClaimTotals claimTotals(const nlohmann::ordered_json& record);

// The claim record → its description's engine data with what the claim computes: the fee table's
// rows (one per procedure, the tooth with its surfaces, the description with the date it was
// rendered) and the total charges and outstanding balance of the payment summary.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
