/*
 * Fills a predetermination template of the common layout in one pass over the engine data: patient
 * and provider details, findings, fees, chart, narrative, then the supporting document boxes.
 * Findings grids are written only when their data is an object, and the second only where the
 * template has that table too.
 */
#include "forms/kit/generic_pred_fill.hpp"

#include "forms/kit/header_rows.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::forms {

namespace {

bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The narrative, then on its own line the clinical indications as one sentence.
std::string narrativeText(const Json& engineData) {
    // Only non-empty parts are joined, so indications without a narrative start no blank line:
    // "Pain" and "Swelling" alone give "Clinical indications: Pain; Swelling."
    std::vector<std::string> parts;
    if (std::string narrative = given(engineData, "narrative"); !narrative.empty()) parts.push_back(narrative);
    const std::vector<std::string> indications = nonEmptyTexts(member(engineData, "indications"));
    if (!indications.empty()) parts.push_back("Clinical indications: " + joined(indications, "; ") + ".");
    return joined(parts, "\n");
}

}

void fillGenericPred(engine::TemplateFiller& filler, const Json& engineData) {
    fillPatientInfo(filler, member(engineData, "patient"), member(engineData, "insurance"));
    fillProviderNumbers(filler);
    if (const Json& findings = member(engineData, "case"); findings.is_object())
        filler.fillGrid(filler.table("ClinicalFindings"), findings);
    if (const Json& findings = member(engineData, "case2");
        findings.is_object() && filler.hasTable("ClinicalFindings2"))
        filler.fillGrid(filler.table("ClinicalFindings2"), findings);
    fillProcedureFees(filler, member(engineData, "fees"));

    const std::vector<std::string> targetTeeth = texts(member(engineData, "target_teeth"));
    const std::vector<std::string> missing = missingTeeth(engineData);
    // The target list is asked first, so a tooth in both lists gets "◆"; a tooth in neither
    // returns empty text.
    filler.markChart([&](const std::string& tooth) -> std::string {
        if (contains(targetTeeth, tooth)) return "◆";
        if (contains(missing, tooth)) return "✗";
        return {};
    });

    filler.fillNarrative(filler.table("Narrative"), narrativeText(engineData));
    filler.checkByLabel(member(engineData, "supporting_documents"));
}

}
