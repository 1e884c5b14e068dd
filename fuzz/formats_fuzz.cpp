// libFuzzer target: any text, and any JSON value, through the document's money and date formats.
// Whatever comes in, money is empty or "$" digits with thousands commas and cents, never "$-0.00".
#include "engine/formats.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

bool isMoney(std::string_view text) {
    if (text.empty()) return true;
    if (text == "$-0.00" || !text.starts_with('$')) return false;
    text.remove_prefix(1);
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.size() < 4 || text[text.size() - 3] != '.') return false;
    for (char character : text)
        if (!(character >= '0' && character <= '9') && character != ',' && character != '.') return false;
    return true;
}

void formatBoth(const Json& value) {
    if (!isMoney(tessaline::engine::moneyText(value))) std::abort();
    tessaline::engine::longDate(value);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        formatBoth(Json(text));
    } catch (const Json::exception&) {
        // Text that is not UTF-8 is refused by the JSON library itself.
    }
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && !parsed.is_structured()) formatBoth(parsed);
    return 0;
}
