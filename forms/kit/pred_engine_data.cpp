/*
 * Reads the tooth column of a table's rows and prints numbers with their units, treating values of
 * the wrong type as not given.
 */
#include "forms/kit/pred_engine_data.hpp"

#include "engine/unicode_text.hpp"
#include "forms/kit/record.hpp"

#include <charconv>
#include <cmath>

namespace tessaline::forms {

namespace {

// A number, or a text that reads wholly as a finite number ("6.50" reads 6.5), as text; anything
// else is no number.
std::string numberText(const Json& value) {
    if (value.is_number()) return engine::valueText(value);
    if (!value.is_string()) return {};
    const std::string text = engine::trimWhitespace(value.get<std::string>());
    double number = 0;
    // The parse must use up the whole text, so "6.5 mm" is refused because it stops at the space.
    // It also accepts "inf" and "nan", which the finite check below turns away.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
    return whole && std::isfinite(number) ? engine::valueText(Json(number)) : std::string();
}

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
    // The percent sign joins the number directly, other units follow a space: "40%", "6.5 mm".
    return text + (unit == "%" ? "" : " ") + std::string(unit);
}

}
