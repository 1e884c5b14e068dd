#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace tessaline::forms::treatment_claim {

// The claim's list of documents the page offers (forms/data/treatment_claim.json):
// `supporting_documents`.
const nlohmann::ordered_json& catalogue();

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

// The claim record → the generic fill's engine data: `date`, `patient`, `insurance`, `case` (the
// claim summary), `case2` (the payment summary), `narrative` (with the payment notes on its own
// line), `fees` (one row per procedure, the tooth with its surfaces) and `supporting_documents`.
nlohmann::ordered_json toEngineData(const nlohmann::ordered_json& record);

}
