#include "forms/scaling_pred.hpp"

#include "engine/formats.hpp"
#include "forms/data/scaling_pred_json.hpp"
#include "forms/kit/earlier_labels.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/narrative_notes.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::scaling_pred {

using engine::TemplateFiller;

namespace {

// "III / B (Generalised)" from the parts that are set: stage and grade share a slash only when
// both are set, and nothing set leaves the cell empty rather than a stray "/".
std::string stageAndGrade(const Json& periodontal) {
    std::vector<std::string> parts;
    for (const char* name : {"stage", "grade"})
        if (std::string part = given(periodontal, name); !part.empty()) parts.push_back(std::move(part));
    std::string text = joined(parts, " / ");
    if (const std::string extent = given(periodontal, "extent"); !extent.empty())
        text += (text.empty() ? "(" : " (") + extent + ")";
    return text;
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::scaling_pred_json);
    return parsed;
}

void fillScaling(TemplateFiller& filler, const Json& record) {
    const Json& patient = member(record, "patient");
    const Json& insurance = member(record, "insurance");
    const Json& periodontal = member(record, "periodontal");
    const Json& units = member(record, "units");

    fillPatientInfo(filler, patient, insurance);
    filler.fillGrid(filler.table("PatientInfo"),
                    withEarlierLabels("scaling_pred", Json{{"Patient Name", given(patient, "name")}}));
    fillProviderNumbers(filler);
    filler.fillGrid(filler.table("ScalingDetails"),
                    Json{{"Scaling units used (12 mo)", given(units, "used_this_year")},
                         {"Additional units requested", given(units, "additional_requested")},
                         {"Last SRP date", engine::longDate(member(units, "last_srp_date"))},
                         {"Perio stage / grade", stageAndGrade(periodontal)}});
    fillProcedureFees(filler, member(record, "fees"));

    const std::string summary = given(periodontal, "sextant_summary");
    filler.fillNarrative(filler.table("Narrative"),
                         narrativeWithNotes(record, {summary.empty() ? summary : "Sextant summary: " + summary}));
    filler.checkByLabel(member(record, "supporting_documents"));
}

}
