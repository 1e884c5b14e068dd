#include "forms/crown_pred.hpp"

#include "engine/unicode_text.hpp"
#include "forms/data/crown_pred_json.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::forms::crown_pred {

using engine::TemplateFiller;

namespace {

// Where each finding's options stand in ClinicalFindings: row, cell.
struct FindingCell {
    const char* field;
    std::size_t row;
    std::size_t cell;
};

constexpr FindingCell FINDING_CELLS[] = {
    {"surfaces", 1, 1}, {"previous_restoration", 1, 3}, {"pulpal", 2, 1}, {"periodontal", 2, 3}};

// The chosen options as a list: a radio's single value is one option, never its letters.
Json chosenOptions(const Json& value) {
    Json options = Json::array();
    for (std::string& option : texts(value))
        if (!engine::trimWhitespace(option).empty()) options.push_back(std::move(option));
    return options;
}

// Fee rows without a tooth of their own are for the crowned tooth.
Json feesForTooth(const Json& fees, const std::string& tooth) {
    Json rows = Json::array();
    if (!fees.is_array()) return rows;
    for (Json row : fees) {
        if (row.is_object() && member(row, "tooth").is_null()) row["tooth"] = tooth;
        rows.push_back(std::move(row));
    }
    return rows;
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::crown_pred_json);
    return parsed;
}

void fillCrown(TemplateFiller& filler, const Json& record) {
    const Json& tooth = member(record, "tooth");
    const std::string number = engine::valueText(member(tooth, "number"));

    filler.addBoldStyle();
    fillPatientInfo(filler, member(record, "patient"), member(record, "insurance"));
    fillProviderNumbers(filler);

    xmlNode* findings = filler.table("ClinicalFindings");
    filler.fillGrid(findings, Json{{"Tooth Number (FDI)", number},
                                   {"Date of Service (est.)", engine::longDate(member(tooth, "date_of_service"))}});
    const auto rows = TemplateFiller::rowsOf(findings);
    for (const FindingCell& finding : FINDING_CELLS) {
        const Json options = chosenOptions(member(tooth, finding.field));
        if (options.empty() || finding.row >= rows.size()) continue;
        const auto cells = TemplateFiller::cellsOf(rows[finding.row]);
        if (finding.cell < cells.size()) filler.boldOptions(cells[finding.cell], options);
    }

    fillProcedureFees(filler, feesForTooth(member(record, "fees"), number));

    const std::vector<std::string> missing = missingTeeth(record);
    filler.markChart([&](const std::string& chartTooth) -> std::string {
        if (!number.empty() && chartTooth == number) return "◆";
        if (std::find(missing.begin(), missing.end(), chartTooth) != missing.end()) return "✗";
        return {};
    });

    filler.fillNarrative(filler.table("Narrative"), engine::valueText(member(record, "narrative")));
    // The template lists every indication with a box of its label; the chosen ones are ticked, as
    // the insurer reads them there.
    filler.checkByLabel(member(tooth, "indications"));
    filler.checkByLabel(member(record, "supporting_documents"));
}

}
