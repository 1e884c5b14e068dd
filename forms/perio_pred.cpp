/*
 * Prepares a periodontal surgery predetermination in two steps. toEngineData keeps the whole
 * record and adds a `perio` object of display texts, and fillPerio writes that result into the
 * template's tables, chart and check boxes. The two functions share the short `perio` key names,
 * so a key renamed in one must be renamed in the other.
 */
#include "forms/perio_pred.hpp"

#include "forms/data/perio_pred_json.hpp"
#include "forms/kit/chart_marks.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/narrative_notes.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms::perio_pred {

using engine::TemplateFiller;

namespace {

// The unit is added only to a value that is there: 30 with "%" gives "30%", while an empty value
// stays empty instead of printing a lone unit.
std::string withUnit(const Json& periodontal, std::string_view name, std::string_view unit) {
    const std::string value = given(periodontal, name);
    return value.empty() ? value : value + std::string(unit);
}

std::string indicationsSentence(const Json& engineData) {
    const std::vector<std::string> indications = givenTexts(member(engineData, "indications"));
    // Two indications A and B give "Indications for surgery: A; B."; with none the whole sentence
    // is dropped, lead-in included.
    return indications.empty() ? std::string() : "Indications for surgery: " + joined(indications, "; ") + ".";
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::perio_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& periodontal = member(record, "periodontal");
    // Starts from a copy of the record because fillPerio reads `patient`, `insurance`, `fees` and
    // `supporting_documents` straight from it. A record that is no object is replaced by an empty
    // one, since a string subscript on an array or a text would throw.
    Json engineData = record.is_object() ? record : Json::object();
    engineData["perio"] = {{"stage", given(periodontal, "stage")},
                           {"grade", given(periodontal, "grade")},
                           {"extent", given(periodontal, "extent")},
                           {"bop", withUnit(periodontal, "bleeding_on_probing_pct", "%")},
                           {"max_pd", withUnit(periodontal, "max_pocket_depth_mm", " mm")},
                           {"max_recession", withUnit(periodontal, "recession_mm", " mm")},
                           {"furcation", given(periodontal, "furcation_grade")},
                           {"mobility", given(periodontal, "mobility_grade")},
                           {"affected_teeth", given(periodontal, "affected_teeth")}};
    engineData["sextant_summary"] = given(periodontal, "sextant_summary");
    return engineData;
}

// Expects the output of toEngineData rather than a raw record: the measures are printed as they
// come, and their units were added there.
void fillPerio(TemplateFiller& filler, const Json& engineData) {
    const Json& perio = member(engineData, "perio");
    fillPatientInfo(filler, member(engineData, "patient"), member(engineData, "insurance"));
    fillProviderNumbers(filler);
    filler.fillGrid(filler.table("PerioDiagnosis"), Json{{"Stage", given(perio, "stage")},
                                                         {"Grade", given(perio, "grade")},
                                                         {"Extent", given(perio, "extent")},
                                                         {"Bleeding on Probing", given(perio, "bop")},
                                                         {"Max Pocket Depth", given(perio, "max_pd")},
                                                         {"Max Recession", given(perio, "max_recession")},
                                                         {"Furcation Grade", given(perio, "furcation")},
                                                         {"Mobility Grade", given(perio, "mobility")},
                                                         {"Affected Teeth", given(perio, "affected_teeth")}});
    fillProcedureFees(filler, member(engineData, "fees"));
    // The empty second argument leaves the treated teeth out, so only the missing ones are passed
    // to the chart.
    markTreatedAndMissing(filler, {}, missingTeeth(engineData));

    const std::string summary = given(engineData, "sextant_summary");
    filler.fillNarrative(filler.table("Narrative"),
                         narrativeWithNotes(engineData, {indicationsSentence(engineData),
                                                         summary.empty() ? summary : "Sextant summary: " + summary}));
    filler.checkByLabel(member(engineData, "supporting_documents"));
}

}
