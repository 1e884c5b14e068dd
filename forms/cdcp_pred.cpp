/*
 * Fills the CDCP preauthorization straight from the record, with no engine data in between.
 * fillCdcp writes the client grid, fees, tooth chart, narrative and document boxes, while the
 * helpers turn the scaling request and crown cards into fee rows and rationale lines. Those two
 * outputs are built independently: feeRows takes the scaling codes it finds, whereas
 * rationaleLines speaks of scaling only when additional units are requested. Details not given are
 * mostly left out of the text, but counts, amounts and the crown headline show a placeholder.
 */
#include "forms/cdcp_pred.hpp"

#include "engine/unicode_text.hpp"
#include "forms/data/cdcp_pred_json.hpp"
#include "forms/kit/earlier_labels.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::forms::cdcp_pred {

using engine::TemplateFiller;

namespace {

// Trims each item and drops those with nothing left, so a list of blanks counts as empty and the
// callers leave out the whole line.
std::vector<std::string> nonBlank(const Json& value) {
    std::vector<std::string> items;
    for (const std::string& item : texts(value)) {
        std::string trimmed = engine::trimWhitespace(item);
        if (!trimmed.empty()) items.push_back(std::move(trimmed));
    }
    return items;
}

// Scaling only counts while additional units are asked for; a stored 0 or blank asks for none.
bool scalingRequested(const Json& scaling) {
    const Json& units = member(scaling, "additional_units_requested");
    return units.is_number() && units.get<double>() != 0;
}

bool isZero(const Json& value) { return value.is_number() && value.get<double>() == 0; }

// A count as the rationale shows it: "—" when none was given.
std::string countText(const Json& value) {
    const std::string text = engine::valueText(value);
    return text.empty() ? "—" : text;
}

// An amount the fee table must show: none given counts as $0.00.
Json amountOrZero(const Json& value) { return value.is_null() ? Json(0) : value; }

// The lab fee is a parameter because its source differs: scaling rows pass a fixed 0 whatever the
// row holds, crown rows pass their own `lab_fee`. A null in either amount becomes 0 here.
Json feeRow(const std::string& tooth, const Json& row, const Json& labFee) {
    return {{"tooth", tooth},
            {"code", engine::valueText(member(row, "code"))},
            {"description", engine::valueText(member(row, "description"))},
            {"fee", amountOrZero(member(row, "fee"))},
            {"lab_fee", amountOrZero(labFee)},
            {"units", engine::valueText(member(row, "units"))}};
}

// Returns copies of the cards. A missing or non-array `crowns` gives an empty list, so the fee
// rows, rationale and chart go on without crowns and need no check of their own.
std::vector<Json> crownCards(const Json& record) {
    std::vector<Json> cards;
    if (const Json& crowns = member(record, "crowns"); crowns.is_array())
        for (const Json& card : crowns) cards.push_back(card);
    return cards;
}

// Scaling code rows first, then each crown card's rows under the card's tooth.
Json feeRows(const Json& record) {
    Json rows = Json::array();
    if (const Json& scaling = member(record, "scaling"); scaling.is_object())
        if (const Json& codes = member(scaling, "codes"); codes.is_array())
            for (const Json& code : codes) rows.push_back(feeRow("(scaling)", code, 0));
    // Two scaling codes and a card for tooth 26 with three fees give five rows: two marked
    // "(scaling)", then three under 26.
    for (const Json& card : crownCards(record)) {
        const std::string tooth = engine::valueText(member(card, "tooth"));
        if (const Json& fees = member(card, "fees"); fees.is_array())
            for (const Json& fee : fees) rows.push_back(feeRow(tooth, fee, member(fee, "lab_fee")));
    }
    return rows;
}

// A finding adds a part only when it has something to say, and no parts means an empty string, so
// the caller adds no line. A pocket of 7 and bleeding of 40 give "Severity findings — deepest
// pocket 7 mm; bleeding on probing 40% of sites."
std::string severityLine(const Json& severity) {
    std::vector<std::string> parts;
    if (std::string range = given(severity, "generalized_cal_range"); !range.empty())
        parts.push_back("generalized CAL " + range);
    // A pocket of 0 mm or none measured says nothing.
    if (const Json& pocket = member(severity, "worst_pd_mm"); !pocket.is_null() && !isZero(pocket))
        if (std::string depth = engine::valueText(pocket); !depth.empty())
            parts.push_back("deepest pocket " + depth + " mm");
    if (std::string bleeding = engine::valueText(member(severity, "bop_percent")); !bleeding.empty())
        parts.push_back("bleeding on probing " + bleeding + "% of sites");
    if (const auto teeth = nonBlank(member(severity, "furcation_grade_ii_teeth")); !teeth.empty())
        parts.push_back("Grade II+ furcations on teeth " + joined(teeth, ", "));
    if (const auto teeth = nonBlank(member(severity, "mobility_teeth")); !teeth.empty())
        parts.push_back("mobility on teeth " + joined(teeth, ", "));
    return parts.empty() ? std::string() : "Severity findings — " + joined(parts, "; ") + ".";
}

// Called only after scalingRequested has passed, so the first line goes in without a check of its
// own. Counts not given show as a dash there, while each later line needs its own value.
void addScalingLines(std::vector<std::string>& lines, const Json& scaling) {
    lines.push_back("ADDITIONAL SCALING & ROOT PLANING — Units already received (12 mo): " +
                    countText(member(scaling, "units_already_received")) + "; additional scaling units requested: " +
                    countText(member(scaling, "additional_units_requested")) +
                    "; root planing units: " + countText(member(scaling, "additional_root_planing_units")) + ".");
    if (std::string diagnosis = given(scaling, "perio_diagnosis"); !diagnosis.empty())
        lines.push_back("Periodontal diagnosis: " + diagnosis);
    if (std::string severity = severityLine(member(scaling, "severity")); !severity.empty()) lines.push_back(severity);
    if (const auto factors = nonBlank(member(scaling, "medical_factors")); !factors.empty())
        lines.push_back("Medical factors affecting periodontal status: " + joined(factors, "; ") + ".");
    if (std::string rationale = given(scaling, "rationale"); !rationale.empty()) lines.push_back(rationale);
    // The sentence depends on the completed flag: a date without the flag prints nothing, and the
    // flag without a date prints the sentence with no "dated" part.
    if (isTrue(member(scaling, "perio_chart_complete"))) {
        const std::string chartDate = engine::longDate(member(scaling, "perio_chart_date"));
        lines.push_back("A complete 6-site periodontal chart" + (chartDate.empty() ? "" : " dated " + chartDate) +
                        " is attached.");
    }
}

// A card with nothing filled in still gives "CROWN — Tooth ? (crown)." Tooth 26 of type "zirconia"
// with the endodontic flag but no completion date gives "CROWN — Tooth 26 (zirconia).
// Endodontically treated."
std::string crownHeadline(const Json& card) {
    const std::string tooth = given(card, "tooth");
    const std::string type = given(card, "crown_type");
    std::string line = "CROWN — Tooth " + (tooth.empty() ? "?" : tooth) + " (" + (type.empty() ? "crown" : type) + ").";
    if (isTrue(member(card, "endo_treated"))) {
        line += " Endodontically treated";
        // The healed note sits inside the date's brackets, so it shows only when a completion date
        // prints.
        if (const std::string completed = engine::longDate(member(card, "endo_completion_date")); !completed.empty())
            line += " (RCT completed " + completed + (isTrue(member(card, "endo_healed")) ? ", healed" : "") + ")";
        line += ".";
    }
    return line;
}

// Only the headline names the tooth; the lines after it rely on their place, so a card's lines
// must stay together and directly below it.
void addCrownLines(std::vector<std::string>& lines, const Json& card) {
    lines.push_back(crownHeadline(card));
    if (std::string extent = given(card, "extent_category"); !extent.empty())
        lines.push_back("Extensively restored classification: " + extent);
    if (std::string restoration = given(card, "current_restoration"); !restoration.empty())
        lines.push_back("Existing restoration: " + restoration);
    if (const auto criteria = nonBlank(member(card, "restorability_met")); !criteria.empty())
        lines.push_back("Restorability criteria met: " + joined(criteria, "; ") + ".");
    if (const auto eligibility = nonBlank(member(card, "eligibility_met")); !eligibility.empty())
        lines.push_back("Tooth eligibility: " + joined(eligibility, "; ") + ".");
    if (std::string notes = given(card, "clinical_notes"); !notes.empty()) lines.push_back(notes);
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::cdcp_pred_json);
    return parsed;
}

// Comes back empty when no scaling units are requested, there are no crown cards and no overall
// rationale is given; the narrative is then filled with an empty text.
std::vector<std::string> rationaleLines(const Json& record) {
    std::vector<std::string> lines;
    if (const Json& scaling = member(record, "scaling"); scalingRequested(scaling)) addScalingLines(lines, scaling);
    for (const Json& card : crownCards(record)) addCrownLines(lines, card);
    if (std::string rationale = given(record, "additional_rationale"); !rationale.empty()) lines.push_back(rationale);
    return lines;
}

void fillCdcp(TemplateFiller& filler, const Json& record) {
    const Json& client = member(record, "patient");
    filler.fillGrid(filler.table("PatientInfo"),
                    Json{{"Client Name", engine::valueText(member(client, "name"))},
                         {"Date of Birth", engine::longDate(member(client, "date_of_birth"))},
                         {"Patient Address", engine::valueText(member(client, "address"))},
                         {"Phone", engine::valueText(member(client, "phone"))},
                         {"Chart / File No.", engine::valueText(member(client, "chart_number"))},
                         {"CDCP Client Number", engine::valueText(member(client, "cdcp_client_number"))}});
    fillProviderNumbers(filler);

    fillProcedureFees(filler, feeRows(record));

    // Cards without a tooth are left out, so the list the chart is matched against holds no blank
    // entries.
    std::vector<std::string> crownTeeth;
    for (const Json& card : crownCards(record))
        if (std::string tooth = engine::valueText(member(card, "tooth")); !tooth.empty()) crownTeeth.push_back(tooth);
    const std::vector<std::string> missing = missingTeeth(record);
    // Crowned teeth are tested first, so a tooth that is both crowned and listed as missing shows
    // "◆". A tooth in neither list gets an empty mark.
    filler.markChart([&](const std::string& tooth) -> std::string {
        if (std::find(crownTeeth.begin(), crownTeeth.end(), tooth) != crownTeeth.end()) return "◆";
        if (std::find(missing.begin(), missing.end(), tooth) != missing.end()) return "✗";
        return {};
    });

    filler.fillNarrative(filler.table("Narrative"), joined(rationaleLines(record), "\n"));
    filler.checkByLabel(withEarlierLabels("cdcp_pred", member(record, "documents_attached")));
}

}
