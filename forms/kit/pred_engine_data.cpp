#include "forms/kit/pred_engine_data.hpp"

#include "engine/unicode_text.hpp"
#include "forms/kit/record.hpp"

#include <charconv>
#include <cmath>

namespace tessaline::forms {

namespace {

std::vector<std::string> nonEmpty(std::vector<std::string> items) {
    std::erase_if(items, [](const std::string& item) { return engine::trimWhitespace(item).empty(); });
    return items;
}

// A number, or a text that reads wholly as a finite number ("6.50" reads 6.5), as text; anything
// else is no number.
std::string numberText(const Json& value) {
    if (value.is_number()) return engine::valueText(value);
    if (!value.is_string()) return {};
    const std::string text = engine::trimWhitespace(value.get<std::string>());
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
    return whole && std::isfinite(number) ? engine::valueText(Json(number)) : std::string();
}

}

Json predEngineData(const Json& record, const std::vector<std::string>& targetTeeth, Json findings,
                    const std::string& narrative) {
    Json engineData = Json::object();
    engineData["date"] = member(record, "date");
    engineData["patient"] = recordOrEmpty(member(record, "patient"));
    engineData["insurance"] = recordOrEmpty(member(record, "insurance"));
    engineData["missing_teeth"] = listOrEmpty(member(record, "missing_teeth"));
    engineData["target_teeth"] = targetTeeth;
    engineData["case"] = std::move(findings);
    engineData["indications"] = listOrEmpty(member(record, "indications"));
    engineData["narrative"] = narrative;
    engineData["fees"] = listOrEmpty(member(record, "fees"));
    engineData["supporting_documents"] = listOrEmpty(member(record, "supporting_documents"));
    return engineData;
}

std::vector<std::string> rowTeeth(const Json& rows) {
    std::vector<std::string> teeth;
    if (!rows.is_array()) return teeth;
    for (const Json& row : rows)
        if (std::string tooth = given(row, "tooth"); !tooth.empty()) teeth.push_back(std::move(tooth));
    return teeth;
}

std::string withUnit(const Json& value, std::string_view unit) {
    const std::string text = numberText(value);
    if (text.empty() || unit.empty()) return text;
    return text + (unit == "%" ? "" : " ") + std::string(unit);
}

std::string sentence(std::string_view lead, const std::vector<std::string>& items, std::string_view separator) {
    const std::vector<std::string> shown = nonEmpty(items);
    return shown.empty() ? std::string() : std::string(lead) + joined(shown, separator) + ".";
}

std::string narrativeLines(const std::vector<std::string>& parts) { return joined(nonEmpty(parts), "\n"); }

}
