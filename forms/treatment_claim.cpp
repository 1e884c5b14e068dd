/*
 * Builds the engine data for a treatment claim: the form's description supplies the base, and the
 * code here adds the fee rows and the two computed totals. Money is summed as whole cents in
 * 64-bit integers, so adding many rows gathers no binary rounding error, and becomes text again
 * only at the end.
 */
#include "forms/treatment_claim.hpp"

#include "engine/formats.hpp"
#include "forms/description.hpp"
#include "forms/kit/record.hpp"

#include <cmath>
#include <string>

namespace tessaline::forms::treatment_claim {

namespace {

// Amounts beyond this many cents are no fee anyone charges; they count as unreadable.
constexpr double largestCents = 1e15;

std::int64_t cents(const Json& value) {
    if (!value.is_number() && engine::valueText(value).empty()) return 0;
    // Rounding matters because 0.29 * 100 falls just below 29 as a double, and a plain cast would
    // give 28.
    const double amount = std::round(engine::toAmount(value) * 100);
    // The range is tested before the cast, since converting a double that does not fit the integer
    // type is undefined.
    return std::isfinite(amount) && std::fabs(amount) <= largestCents ? static_cast<std::int64_t>(amount) : 0;
}

std::string centsText(std::int64_t amount) { return engine::moneyText(static_cast<double>(amount) / 100); }

std::string toothWithSurfaces(const Json& row) {
    const std::string tooth = engine::valueText(member(row, "tooth"));
    const std::string surfaces = engine::valueText(member(row, "surfaces"));
    return surfaces.empty() ? tooth : tooth + " (" + surfaces + ")";
}

// The fee table has no date column, so each procedure says when it was rendered.
std::string descriptionWithDate(const Json& row) {
    const std::string description = engine::valueText(member(row, "description"));
    const std::string date = engine::longDate(member(row, "date_of_service"));
    if (date.empty()) return description;
    return description.empty() ? "Rendered " + date : description + " (rendered " + date + ")";
}

Json feeRow(const Json& row) {
    const Json& units = member(row, "units");
    const Json& fee = member(row, "fee");
    const Json& labFee = member(row, "lab_fee");
    return {{"tooth", toothWithSurfaces(row)},
            {"code", engine::valueText(member(row, "code"))},
            {"description", descriptionWithDate(row)},
            {"fee", fee.is_null() ? Json(0) : fee},
            {"lab_fee", labFee.is_null() ? Json(0) : labFee},
            {"units", units.is_null() ? Json(1) : units}};
}

}

ClaimTotals claimTotals(const Json& record) {
    ClaimTotals totals;
    if (const Json& rows = member(record, "procedures_rendered"); rows.is_array()) {
        for (const Json& row : rows) {
            totals.fee += cents(member(row, "fee"));
            totals.lab += cents(member(row, "lab_fee"));
        }
    }
    const Json& payment = member(record, "payment");
    totals.combined = totals.fee + totals.lab;
    // A fee of 120 and a lab fee of 30 make 15000 cents; payments of 50 and 80 leave 2000, or
    // 20.00. Payments above the charges give a negative balance.
    totals.outstanding =
        totals.combined - cents(member(payment, "patient_payment")) - cents(member(payment, "insurance_payment"));
    return totals;
}

Json toEngineData(const Json& record) {
    Json engineData = describedEngineData(*findDescription("treatment_claim"), record);
    Json fees = Json::array();
    for (const Json& row : listOrEmpty(member(record, "procedures_rendered"))) fees.push_back(feeRow(row));
    engineData["fees"] = std::move(fees);
    const ClaimTotals totals = claimTotals(record);
    // The reference points inside engineData, so `fees` is added first: ordered_json keeps its
    // members in a vector, and a new top-level key could move them.
    Json& payment = engineData["grids"]["ClinicalFindings2"];
    payment["Total Charges"] = centsText(totals.combined);
    payment["Outstanding Balance"] = centsText(totals.outstanding);
    return engineData;
}

}
