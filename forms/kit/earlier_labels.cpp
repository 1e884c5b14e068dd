/*
 * Looks up the earlier labels of a form in data parsed once, and widens a list or grid with them
 * beside today's labels.
 */
#include "forms/kit/earlier_labels.hpp"

#include "forms/data/earlier_labels_json.hpp"

#include <string>

namespace tessaline::forms {

using Json = nlohmann::ordered_json;

const Json& earlierLabels(std::string_view formKey) {
    static const Json parsed = Json::parse(data::earlier_labels_json);
    static const Json none = Json::object();
    const auto found = parsed.find(std::string(formKey));
    // An unknown form gets the shared static empty object, so the returned reference stays valid
    // either way.
    return found == parsed.end() ? none : *found;
}

Json withEarlierLabels(std::string_view formKey, const Json& values) {
    const Json& earlier = earlierLabels(formKey);
    Json widened = values;
    const auto earlierOf = [&](const std::string& label) -> const Json* {
        const auto found = earlier.find(label);
        return found != earlier.end() && found->is_string() ? &*found : nullptr;
    };
    // The loops read `values` while `widened` grows. A grid {"A": 5} whose "A" was once "B"
    // becomes {"A": 5, "B": 5}; null earlier labels add nothing.
    if (values.is_array()) {
        for (const Json& label : values)
            if (const Json* old = label.is_string() ? earlierOf(label.get<std::string>()) : nullptr)
                widened.push_back(*old);
    } else if (values.is_object()) {
        for (const auto& [label, value] : values.items())
            if (const Json* old = earlierOf(label)) widened[old->get<std::string>()] = value;
    }
    return widened;
}

}
