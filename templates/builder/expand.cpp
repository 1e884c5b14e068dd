/*
 * Expands template source in place within a libxml2 tree. The main loop takes the first remaining
 * use or repeat element, puts its content in front of it, removes it and searches again from the
 * root, so elements that an expansion brings in are expanded in their turn. An outer repeat is
 * handled before a use inside it, which lets the repeat's variable fill that use's attributes,
 * even the block name. An exception leaves the tree as far as it was expanded.
 */
#include "templates/builder/expand.hpp"

#include "templates/builder/fragment.hpp"
#include "templates/builder/source_tree.hpp"

#include <sstream>
#include <stdexcept>

namespace tessaline::templates {

namespace {

// More expansions than any template needs: a block that uses itself ends here.
constexpr int expansionLimit = 100000;

// Makes a single pass and does not scan inserted values again. With x = 7, "a${x}b${y}" becomes
// "a7b${y}": the unknown name is copied with its braces. A "${" without a closing brace ends the
// loop, and the rest is copied unchanged.
std::string substituted(const std::string& text, const Parameters& parameters) {
    std::string result;
    std::size_t position = 0;
    while (true) {
        const std::size_t start = text.find("${", position);
        const std::size_t end = start == std::string::npos ? start : text.find('}', start + 2);
        if (end == std::string::npos) break;
        const auto found = parameters.find(text.substr(start + 2, end - start - 2));
        result.append(text, position, start - position);
        result += found == parameters.end() ? text.substr(start, end - start + 1) : found->second;
        position = end + 1;
    }
    result.append(text, position);
    return result;
}

void substituteAttributes(xmlNode* element, const Parameters& parameters) {
    for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
        const std::string before = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        const std::string after = substituted(before, parameters);
        // xmlSetNsProp changes the existing attribute in place, so the walk over the list stays
        // valid.
        if (after != before)
            xmlSetNsProp(element, attribute->ns, attribute->name, reinterpret_cast<const xmlChar*>(after.c_str()));
    }
}

void substituteBelow(xmlNode* node, const Parameters& parameters) {
    for (xmlNode* child = node->children; child; child = child->next) {
        // Other node types, such as comments, keep their "${...}".
        if (child->type == XML_TEXT_NODE) {
            const std::string before = reinterpret_cast<const char*>(child->content);
            const std::string after = substituted(before, parameters);
            if (after != before) xmlNodeSetContent(child, reinterpret_cast<const xmlChar*>(after.c_str()));
        } else if (child->type == XML_ELEMENT_NODE) {
            substituteAttributes(child, parameters);
            substituteBelow(child, parameters);
        }
    }
}

xmlNode* firstExpandable(xmlNode* root) {
    for (xmlNode* element : descendants(root))
        if (isSourceElement(element, "use") || isSourceElement(element, "repeat")) return element;
    return nullptr;
}

// Gathers the parameters, checks the use against them, then fills the block and copies it in. For
// a block that declares title and size with default "2", title="A" yields title = A and size = 2;
// leaving out title throws, and so does an extra color="red".
void insertBlock(xmlNode* use, const std::filesystem::path& blocksFolder) {
    const std::string name = plainAttribute(use, "block");
    if (name.empty()) throw std::runtime_error(whereIs(use) + ": t:use needs a block attribute");
    const std::filesystem::path file = blocksFolder / (name + ".xml");
    if (!std::filesystem::exists(file)) throw std::runtime_error(whereIs(use) + ": no block named " + name);
    // The file is parsed anew for each use, so the removals and substitutions below touch a
    // private copy.
    const engine::XmlDocument block = parseFragment(file);
    xmlNode* fragment = xmlDocGetRootElement(block.get());

    Parameters parameters;
    for (xmlNode* child = fragment->children; child; child = child->next) {
        if (!isSourceElement(child, "param")) continue;
        const std::string parameter = plainAttribute(child, "name");
        if (hasPlainAttribute(use, parameter))
            parameters[parameter] = plainAttribute(use, parameter);
        else if (hasPlainAttribute(child, "default"))
            parameters[parameter] = plainAttribute(child, "default");
        else
            throw std::runtime_error(whereIs(use) + ": block " + name + " needs the parameter " + parameter);
    }
    // This check catches misspelt parameter names, which would otherwise be ignored without
    // notice.
    for (xmlAttr* attribute = use->properties; attribute; attribute = attribute->next) {
        const std::string given = reinterpret_cast<const char*>(attribute->name);
        if (given != "block" && !parameters.contains(given))
            throw std::runtime_error(whereIs(use) + ": block " + name + " has no parameter " + given);
    }

    // The declarations must go before the copy or they would end up in the result. The next
    // sibling is read first because removal unlinks the child.
    for (xmlNode* child = fragment->children; child;) {
        xmlNode* next = child->next;
        if (isSourceElement(child, "param")) removeNode(child);
        child = next;
    }
    substituteBelow(fragment, parameters);
    if (fragment->children) copyBefore(use, fragment->children);
    removeNode(use);
}

// Values are split at whitespace, so one value cannot contain a space. "a b" gives two copies, a
// blank list gives none, and the repeat element itself is removed either way.
void insertRepeat(xmlNode* repeat) {
    const std::string variable = hasPlainAttribute(repeat, "name") ? plainAttribute(repeat, "name") : "value";
    std::istringstream values(plainAttribute(repeat, "values"));
    for (std::string value; values >> value;) {
        // Text copies merge with text before them, so that text is filled again too (harmlessly).
        xmlNode* before = repeat->prev;
        if (repeat->children) copyBefore(repeat, repeat->children);
        // If the repeat is its parent's first child, there is no node before it on the first round
        // and the walk starts at the first copied node. It stops at the repeat, whose own content
        // keeps its "${value}" for the next round.
        for (xmlNode* node = before ? before : repeat->parent->children; node != repeat; node = node->next) {
            if (node->type == XML_TEXT_NODE) {
                const std::string before = reinterpret_cast<const char*>(node->content);
                xmlNodeSetContent(node,
                                  reinterpret_cast<const xmlChar*>(substituted(before, {{variable, value}}).c_str()));
            } else if (node->type == XML_ELEMENT_NODE) {
                substituteParameters(node, {{variable, value}});
            }
        }
    }
    removeNode(repeat);
}

}

void substituteParameters(xmlNode* root, const Parameters& parameters) {
    substituteAttributes(root, parameters);
    substituteBelow(root, parameters);
}

void expandBlocks(xmlNode* root, const std::filesystem::path& blocksFolder) {
    for (int expansions = 0; xmlNode* next = firstExpandable(root); ++expansions) {
        // The limit counts the expansions of one call, not their depth: 100000 are carried out,
        // and finding yet another element throws.
        if (expansions == expansionLimit)
            throw std::runtime_error(whereIs(next) + ": blocks nest without end (does a block use itself?)");
        if (isSourceElement(next, "use"))
            insertBlock(next, blocksFolder);
        else
            insertRepeat(next);
    }
}

}
