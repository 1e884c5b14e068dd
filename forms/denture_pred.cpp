/*
 * Maps a denture record onto the engine data of the shared predetermination fill, without touching
 * a document. toEngineData builds the labelled findings and a narrative, in which clasp rows
 * become short entries, and passes both on together with the retained teeth.
 */
#include "forms/denture_pred.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"
#include "forms/data/denture_pred_json.hpp"
#include "forms/kit/pred_engine_data.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <vector>

namespace tessaline::forms::denture_pred {

namespace {

// "34 (RPI, rest: Mesial occlusal)": the tooth, then the clasp type with its rest seat; a rest
// seat without a clasp type is not shown.
std::string claspEntry(const Json& row) {
    // A row with type "RPI" but no tooth builds " (RPI)"; the trim at the end removes that leading
    // space.
    std::string entry = given(row, "tooth");
    if (const std::string type = given(row, "clasp_type"); !type.empty()) {
        const std::string rest = given(row, "rest_seat");
        entry += " (" + type + (rest.empty() ? "" : ", rest: " + rest) + ")";
    }
    return engine::trimWhitespace(entry);
}

// One entry per clasp row that names a tooth or a clasp type.
std::vector<std::string> claspEntries(const Json& rows) {
    // A row holding only a rest seat is dropped, since claspEntry would make an empty entry of it.
    std::vector<std::string> entries;
    if (!rows.is_array()) return entries;
    for (const Json& row : rows)
        if (!given(row, "tooth").empty() || !given(row, "clasp_type").empty()) entries.push_back(claspEntry(row));
    return entries;
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::denture_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& dentureCase = member(record, "case");
    Json findings = {{"Denture Type", engine::valueText(member(dentureCase, "denture_type"))},
                     {"Material", engine::valueText(member(dentureCase, "material"))},
                     {"Immediate Insertion?", engine::valueText(member(dentureCase, "immediate"))},
                     {"Kennedy Classification", engine::valueText(member(dentureCase, "kennedy_class"))},
                     {"Prior Denture Status", engine::valueText(member(dentureCase, "prior_denture_status"))},
                     {"Prior Denture Age", withUnit(member(dentureCase, "prior_denture_age_years"), "years")}};
    // Clasps are parted by "; " because an entry can hold a comma itself, as in "34 (RPI, rest:
    // Mesial occlusal); 44 (RPI)". Plain tooth numbers need only ", ".
    const std::string narrative = narrativeLines(
        {given(record, "narrative"), engine::valueText(member(dentureCase, "edentulous_arch_summary")),
         sentence("Teeth to be extracted at fitting: ", commaList(member(record, "extractions_at_fitting")), ", "),
         sentence("Clasps / attachments: ", claspEntries(member(record, "clasps")), "; "),
         sentence("Planned adjunctive procedures: ", texts(member(record, "adjunctive_procedures")), "; ")});
    // Retained teeth take the argument that the bridge form fills with its abutments, the target
    // teeth. `findings` is moved from here, so nothing may read it afterwards.
    return predEngineData(record, commaList(member(record, "retained_teeth")), std::move(findings), narrative);
}

}
