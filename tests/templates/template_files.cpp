/*
 * Gives the template tests their view of the built packages: it finds and reads them, parses their
 * XML and answers questions about text, tables and styles. openTemplate reads its bytes through
 * templateBytes, which gets the file's place from templatePath. The query functions then work on
 * the parsed documents. The nodes they return belong to those documents, so an OpenTemplate must
 * outlive any node taken from it.
 */
#include "tests/templates/template_files.hpp"

#include "engine/template_filler.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessaline::templates::testing {

const std::vector<std::string>& builtLayouts() {
    // Built on the first call and kept, so the returned reference stays valid. The names are
    // separated by commas: "a,b" gives two keys.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        std::istringstream names(TESSALINE_LAYOUT_NAMES);
        for (std::string key; std::getline(names, key, ',');) list.push_back(key);
        return list;
    }();
    return keys;
}

std::filesystem::path templatePath(std::string_view key) {
    return std::filesystem::path(TESSALINE_LAYOUT_PACKAGES) / (std::string(key) + ".ott");
}

std::string templateBytes(std::string_view key) {
    // Binary mode keeps the zip bytes from being changed by line-end translation.
    std::ifstream stream(templatePath(key), std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + templatePath(key).string());
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

const std::string& OpenTemplate::entry(std::string_view name) const {
    const std::string* found = entries.find(name);
    if (!found) throw std::runtime_error("no entry " + std::string(name));
    return *found;
}

OpenTemplate openTemplate(std::string_view key) {
    engine::EntryMap entries = engine::readPackage(templateBytes(key));
    // Both parts are parsed before the entries are moved into the result, since they are read from
    // that map.
    engine::XmlDocument content = engine::parseXml(*entries.find("content.xml"));
    engine::XmlDocument styles = engine::parseXml(*entries.find("styles.xml"));
    return {std::move(entries), std::move(content), std::move(styles)};
}

std::string characterData(const xmlNode* element) {
    std::string text;
    // Recurses in document order. An element without text of its own, such as text:s for repeated
    // spaces, adds nothing.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            text += reinterpret_cast<const char*>(child->content);
        else if (child->type == XML_ELEMENT_NODE && !engine::isElement(child, "draw", "control") &&
                 !engine::isElement(child, "draw", "frame") && !engine::isElement(child, "office", "annotation"))
            text += characterData(child);
    }
    return text;
}

std::vector<xmlNode*> bodyBlocks(xmlDoc* content) {
    return engine::xpathAll(content, "//office:text/text:p | //office:text/table:table");
}

xmlNode* findTable(xmlDoc* content, std::string_view name) {
    // The name goes between single quotes in the XPath, so it must not contain one.
    return engine::xpathFirst(content, "//table:table[@table:name='" + std::string(name) + "']");
}

std::string styleProperty(xmlDoc* document, std::string_view styleName, std::string_view qualifiedName) {
    const std::size_t colon = qualifiedName.find(':');
    const std::string prefix(qualifiedName.substr(0, colon));
    const std::string local(qualifiedName.substr(colon + 1));
    xmlNode* style = engine::xpathFirst(document, "//style:style[@style:name='" + std::string(styleName) + "']");
    if (!style) return {};
    // The style element itself comes first (style:parent-style-name), then its properties children
    // (fo:font-size). Parent styles are not followed.
    if (engine::hasAttribute(style, prefix, local)) return engine::attribute(style, prefix, local);
    for (xmlNode* properties = style->children; properties; properties = properties->next)
        if (properties->type == XML_ELEMENT_NODE && engine::hasAttribute(properties, prefix, local))
            return engine::attribute(properties, prefix, local);
    return {};
}

std::vector<std::vector<std::string>> tableTexts(xmlNode* table) {
    std::vector<std::vector<std::string>> rows;
    for (xmlNode* row : engine::TemplateFiller::rowsOf(table)) {
        rows.emplace_back();
        for (xmlNode* cell : engine::TemplateFiller::cellsOf(row))
            rows.back().push_back(engine::TemplateFiller::cellText(cell));
    }
    return rows;
}

}
