/*
 * Maps an orthodontic record onto the labels of a template that needs no drawing code of its own.
 * toEngineData reads the `case` and `cephalometric` sections, turns classifications into text and
 * measurements into text with units, and merges the free-form findings into the ticked
 * indications. The record is only read, and the result is a fresh object built key by key.
 */
#include "forms/ortho_pred.hpp"

#include "engine/formats.hpp"
#include "forms/data/ortho_pred_json.hpp"
#include "forms/kit/record.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms::ortho_pred {

namespace {

// A measurement with its unit; empty when no number was entered, so a stored 0 still reads "0 mm"
// and text that is no number never reaches the document.
std::string measured(const Json& values, std::string_view name, std::string_view unit) {
    const Json& value = member(values, name);
    double number = NAN;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (const std::string text = given(values, name); !text.empty()) {
        char* end = nullptr;
        number = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12" ends at the text's end and is
        // kept, while "12 mm" stops early and becomes NaN.
        if (end != text.c_str() + text.size()) number = NAN;
    }
    // Catches both the NaN marks above and the words strtod itself accepts, such as "inf".
    if (!std::isfinite(number)) return {};
    return (value.is_number() ? engine::valueText(value) : engine::valueText(Json(number))) + std::string(unit);
}

// The ticked indications; the additional findings follow as one more item.
Json indicationsWithFindings(const Json& record, const Json& cephalometric) {
    // This is a copy, so appending the findings below leaves the caller's record as it was.
    Json indications = listOrEmpty(member(record, "indications"));
    if (const std::vector<std::string> findings = nonEmptyTexts(member(cephalometric, "findings")); !findings.empty())
        indications.push_back(joined(findings, ", "));
    return indications;
}

}

const Json& catalogue() {
    // Parsed on the first call and shared by reference afterwards; the language makes this
    // initialisation thread-safe.
    static const Json parsed = Json::parse(data::ortho_pred_json);
    return parsed;
}

Json toEngineData(const Json& record) {
    const Json& plan = member(record, "case");
    const Json& cephalometric = member(record, "cephalometric");
    Json engineData = Json::object();
    engineData["date"] = member(record, "date");
    engineData["patient"] = recordOrEmpty(member(record, "patient"));
    engineData["insurance"] = recordOrEmpty(member(record, "insurance"));
    // The keys here and in `case2` are label texts, not the record's field names.
    engineData["case"] = {{"Angle Classification", engine::valueText(member(plan, "angle_class"))},
                          {"Skeletal Pattern", engine::valueText(member(plan, "skeletal_pattern"))},
                          {"Treatment Phase", engine::valueText(member(plan, "phase"))},
                          {"Appliance / Treatment Type", engine::valueText(member(plan, "treatment_type"))},
                          {"Estimated Duration", measured(plan, "duration_months", " months")}};
    engineData["case2"] = {
        {"Overjet", measured(cephalometric, "overjet_mm", " mm")},
        {"Overbite", measured(cephalometric, "overbite_pct", "%")},
        {"Midline Deviation", measured(cephalometric, "midline_deviation_mm", " mm")},
        {"Crowding / Spacing", measured(cephalometric, "crowding_mm", " mm")},
        {"Arch Length Discrepancy", engine::valueText(member(cephalometric, "arch_length_discrepancy"))}};
    engineData["indications"] = indicationsWithFindings(record, cephalometric);
    engineData["narrative"] = given(record, "narrative");
    engineData["fees"] = listOrEmpty(member(record, "fees"));
    engineData["supporting_documents"] = listOrEmpty(member(record, "records_attached"));
    return engineData;
}

}
