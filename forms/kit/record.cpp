#include "forms/kit/record.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"

namespace tessaline::forms {

std::string given(const Json& record, std::string_view name) {
    return engine::trimWhitespace(engine::valueText(member(record, name)));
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

bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

Json recordOrEmpty(const Json& value) { return value.is_object() ? value : Json::object(); }

Json listOrEmpty(const Json& value) { return value.is_array() ? value : Json::array(); }

}
