/*
 * Reads values out of loosely typed form records and turns them into text, lists or records of a
 * known shape. The list readers build on each other: texts makes a list of whatever is there,
 * givenTexts trims that and drops blanks, and commaList splits a text before handing it to
 * givenTexts.
 */
#include "forms/kit/record.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"

#include <algorithm>

namespace tessaline::forms {

std::string given(const Json& record, std::string_view name) {
    return engine::trimWhitespace(engine::valueText(member(record, name)));
}

// Follows one step per call: "tooth.number" looks up "tooth", then "number" inside it. Since
// member answers null for a missing step, the rest of the path ends in null as well.
const Json& valueAt(const Json& record, std::string_view path) {
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) return member(record, path);
    return valueAt(member(record, path.substr(0, dot)), path.substr(dot + 1));
}

std::vector<std::string> texts(const Json& value) {
    std::vector<std::string> items;
    if (value.is_array()) {
        for (const Json& item : value) items.push_back(engine::valueText(item));
    } else if (!value.is_null()) {
        items.push_back(engine::valueText(value));
    }
    return items;
}

std::vector<std::string> givenTexts(const Json& value) {
    std::vector<std::string> items;
    for (const std::string& item : texts(value))
        if (std::string trimmed = engine::trimWhitespace(item); !trimmed.empty()) items.push_back(std::move(trimmed));
    return items;
}

std::vector<std::string> commaList(const Json& value) {
    if (!value.is_string()) return givenTexts(value);
    const std::string text = value.get<std::string>();
    std::vector<std::string> pieces;
    // For "a, ,b" the pieces are "a", " " and "b"; givenTexts then drops the blank one. An empty
    // text gives a single empty piece, which is dropped too.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return givenTexts(pieces);
}

// Unlike givenTexts this does not trim, so an item of spaces alone stays in the list.
std::vector<std::string> nonEmptyTexts(const Json& value) {
    std::vector<std::string> items = texts(value);
    std::erase_if(items, [](const std::string& item) { return item.empty(); });
    return items;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (size_t index = 0; index < items.size(); ++index) {
        if (index > 0) text += separator;
        text += items[index];
    }
    return text;
}

// The type is tested first because get<bool> throws on a value that is not a boolean.
bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

Json recordOrEmpty(const Json& value) { return value.is_object() ? value : Json::object(); }

Json listOrEmpty(const Json& value) { return value.is_array() ? value : Json::array(); }

}
