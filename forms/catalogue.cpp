/*
 * Parses the built-in form list once and serves lookups from that one shared vector, in catalogue
 * order.
 */
#include "forms/catalogue.hpp"

#include "forms/catalogue_json.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tessaline::forms {

const std::vector<CatalogueEntry>& formCatalogue() {
    // A missing field or malformed text throws out of the call and leaves the list unset, so the
    // next call parses again.
    static const std::vector<CatalogueEntry> entries = [] {
        std::vector<CatalogueEntry> list;
        const nlohmann::json catalogue = nlohmann::json::parse(data::catalogue_json);
        // The values fill CatalogueEntry by position, so their order must follow its fields:
        // `template` lands in `layout`.
        for (const auto& form : catalogue.at("forms"))
            list.push_back(
                {form.at("key"), form.at("title"), form.at("subtitle"), form.at("icon"), form.at("template")});
        return list;
    }();
    return entries;
}

std::vector<std::string> formKeys() {
    std::vector<std::string> keys;
    for (const CatalogueEntry& entry : formCatalogue()) keys.push_back(entry.key);
    return keys;
}

const CatalogueEntry* findCatalogueEntry(std::string_view formKey) {
    const auto& entries = formCatalogue();
    // The result points into the static list, which does not change once built, so it stays valid;
    // of duplicate keys the first wins.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [formKey](const CatalogueEntry& entry) { return entry.key == formKey; });
    return found == entries.end() ? nullptr : &*found;
}

}
