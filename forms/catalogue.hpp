#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms {

// One form of forms/catalogue.json, the list every build reads: the page registers its forms in
// this order, the template build makes `template` (a layout of templates/sources/) into <key>.ott,
// and the dispatch table has a row for each key.
struct CatalogueEntry {
    std::string key;
    std::string title;
    std::string subtitle;
    std::string icon;
    std::string layout;
};

// Every form, in catalogue order.
const std::vector<CatalogueEntry>& formCatalogue();

// The keys of every form, in catalogue order.
std::vector<std::string> formKeys();

// The entry for `formKey`, or null when the catalogue has no such form.
const CatalogueEntry* findCatalogueEntry(std::string_view formKey);

}
