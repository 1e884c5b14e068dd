#include "forms/treatment_claim.hpp"

#include "engine/formats.hpp"
#include "forms/data/treatment_claim_json.hpp"
#include "forms/kit/record.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace tessaline::forms::treatment_claim {

namespace {

// Amounts beyond this many cents are no fee anyone charges; they count as unreadable.
constexpr double largestCents = 1e15;

std::int64_t cents(const Json& value) {
    if (!value.is_number() && engine::valueText(value).empty()) return 0;
    const double amount = std::round(engine::toAmount(value) * 100);
    return std::isfinite(amount) && std::fabs(amount) <= largestCents ? static_cast<std::int64_t>(amount) : 0;
}

std::string centsText(std::int64_t amount) { return engine::moneyText(static_cast<double>(amount) / 100); }

// A payment as the summary shows it: empty when none was entered.
std::string paymentText(const Json& value) { return value.is_null() ? std::string() : centsText(cents(value)); }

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

const Json& catalogue() {
    static const Json parsed = Json::parse(data::treatment_claim_json);
    return parsed;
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
    totals.outstanding =
        totals.combined - cents(member(payment, "patient_payment")) - cents(member(payment, "insurance_payment"));
    return totals;
}

Json toEngineData(const Json& record) {
    const ClaimTotals totals = claimTotals(record);
    const Json& claim = member(record, "claim");
    const Json& payment = member(record, "payment");

    std::vector<std::string> narrative;
    if (std::string text = given(record, "narrative"); !text.empty()) narrative.push_back(text);
    if (std::string notes = engine::valueText(member(payment, "notes")); !notes.empty()) narrative.push_back(notes);

    Json fees = Json::array();
    if (const Json& rows = member(record, "procedures_rendered"); rows.is_array())
        for (const Json& row : rows) fees.push_back(feeRow(row));

    Json engineData = Json::object();
    engineData["date"] = member(record, "date");
    engineData["patient"] = recordOrEmpty(member(record, "patient"));
    engineData["insurance"] = recordOrEmpty(member(record, "insurance"));
    engineData["case"] = {{"Predetermination Reference", engine::valueText(member(claim, "pred_reference"))},
                          {"Predetermination Date", engine::longDate(member(claim, "pred_date"))},
                          {"Treatment Period — Start", engine::longDate(member(claim, "treatment_period_start"))},
                          {"Treatment Period — End", engine::longDate(member(claim, "treatment_period_end"))},
                          {"Total Treatment Visits", engine::valueText(member(claim, "total_treatment_visits"))}};
    engineData["case2"] = {{"Total Charges", centsText(totals.combined)},
                           {"Patient Payment Received", paymentText(member(payment, "patient_payment"))},
                           {"Insurance Payment Received", paymentText(member(payment, "insurance_payment"))},
                           {"Outstanding Balance", centsText(totals.outstanding)}};
    engineData["narrative"] = joined(narrative, "\n");
    engineData["fees"] = std::move(fees);
    engineData["supporting_documents"] = listOrEmpty(member(record, "supporting_documents"));
    return engineData;
}

}
