#pragma once

#include "engine/package.hpp"
#include "engine/xml.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::templates::testing {

// Every layout the build makes (templates/sources/*.xml).
const std::vector<std::string>& builtLayouts();

std::filesystem::path templatePath(std::string_view key);
std::string templateBytes(std::string_view key);

// A built template opened as the engine opens it.
struct OpenTemplate {
    engine::EntryMap entries;
    engine::XmlDocument content;
    engine::XmlDocument styles;

    const std::string& entry(std::string_view name) const;
};
OpenTemplate openTemplate(std::string_view key);

// Character data of an element as a reader sees it: text of spans included, drawings, controls
// and comments contribute nothing.
std::string characterData(const xmlNode* element);

// The paragraphs and tables of the body, in order (forms and declarations left out).
std::vector<xmlNode*> bodyBlocks(xmlDoc* content);

// The element of the table named `name`, or null.
xmlNode* findTable(xmlDoc* content, std::string_view name);

// A property of a named style (on any of its properties elements), or empty; `qualifiedName` is
// an ODF_NS prefix and a local name, such as "fo:font-size".
std::string styleProperty(xmlDoc* document, std::string_view styleName, std::string_view qualifiedName);

// The cell texts of every row of a table.
std::vector<std::vector<std::string>> tableTexts(xmlNode* table);

}
