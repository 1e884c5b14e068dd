/*
 * Wraps libxml2 calls for the builder's passes, so that they can work with C++ strings and
 * vectors. Lookups compare namespace URIs rather than prefixes, while new elements and attributes
 * go by prefix and rely on its declaration on the document's root. Nodes remain owned by their
 * trees: the vectors returned here hold plain pointers, which become invalid when removeNode frees
 * a node or one of its ancestors.
 */
#include "templates/builder/source_tree.hpp"

#include "templates/builder/fragment.hpp"

#include <stdexcept>

namespace tessaline::templates {

namespace {

// libxml2 needs a terminating zero, which a string_view does not promise. Callers therefore pass a
// temporary std::string, which lives until the end of the whole call expression.
const xmlChar* xml(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

std::string fromXml(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// Adds an element before its own children, which yields document order.
void collect(xmlNode* node, std::vector<xmlNode*>& into) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        into.push_back(child);
        collect(child, into);
    }
}

// Only the root's declarations are searched, so a new element gets a valid namespace before it is
// linked anywhere.
xmlNs* declared(xmlDoc* document, std::string_view prefix) {
    xmlNs* found = xmlSearchNs(document, xmlDocGetRootElement(document), xml(std::string(prefix)));
    if (!found) throw std::runtime_error("namespace prefix not declared on the content root: " + std::string(prefix));
    return found;
}

}

bool isElement(const xmlNode* node, std::string_view namespaceUri, std::string_view localName) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && fromXml(node->ns->href) == namespaceUri &&
           fromXml(node->name) == localName;
}

bool isSourceElement(const xmlNode* node, std::string_view localName) {
    return isElement(node, sourceNamespace, localName);
}

// A missing attribute and an empty one both give an empty string; hasPlainAttribute tells them
// apart. The string from libxml2 is a copy that has to be freed here.
std::string plainAttribute(const xmlNode* node, std::string_view name) {
    xmlChar* value = xmlGetNoNsProp(node, xml(std::string(name)));
    std::string text = fromXml(value);
    xmlFree(value);
    return text;
}

bool hasPlainAttribute(const xmlNode* node, std::string_view name) {
    return xmlHasNsProp(node, xml(std::string(name)), nullptr) != nullptr;
}

std::vector<xmlNode*> descendants(xmlNode* root) {
    std::vector<xmlNode*> elements;
    collect(root, elements);
    return elements;
}

xmlNode* newElement(xmlDoc* document, std::string_view prefix, std::string_view localName) {
    return xmlNewDocNode(document, declared(document, prefix), xml(std::string(localName)), nullptr);
}

// An attribute of the same name and namespace is overwritten, not added twice.
void setAttribute(xmlNode* node, std::string_view prefix, std::string_view localName, std::string_view value) {
    xmlSetNsProp(node, declared(node->doc, prefix), xml(std::string(localName)), xml(std::string(value)));
}

// The originals stay in their own document, so that document may be freed afterwards. Only copied
// top-level elements are returned, without their descendants. `anchor` must have a parent.
std::vector<xmlNode*> copyBefore(xmlNode* anchor, xmlNode* firstSource) {
    std::vector<xmlNode*> copies;
    for (xmlNode* source = firstSource; source; source = source->next) {
        if (source->type == XML_TEXT_NODE) {
            // Adjacent text merges into one node, so a text copy is not kept.
            xmlAddPrevSibling(anchor, xmlNewDocText(anchor->doc, source->content));
            continue;
        }
        // Node types other than text and elements are skipped at this level.
        if (source->type != XML_ELEMENT_NODE) continue;
        xmlNode* copy = nullptr;
        if (xmlDOMWrapCloneNode(nullptr, source->doc, source, &copy, anchor->doc, anchor->parent, 1, 0) != 0 || !copy)
            throw std::runtime_error("cannot copy markup from " + whereIs(source));
        xmlAddPrevSibling(anchor, copy);
        copies.push_back(copy);
    }
    return copies;
}

void moveChildren(xmlNode* from, xmlNode* to) {
    // The first child is read anew each time, because xmlAddChild may merge a text node into its
    // neighbour and free it.
    while (xmlNode* child = from->children) {
        xmlUnlinkNode(child);
        xmlAddChild(to, child);
    }
}

// Frees the whole subtree. Unlinking has to come first, since xmlFreeNode does not repair the
// pointers of parent and siblings.
void removeNode(xmlNode* node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

std::string whereIs(const xmlNode* node) {
    const std::string file = node->doc && node->doc->URL ? fromXml(node->doc->URL) : std::string("template source");
    return file + ":" + std::to_string(xmlGetLineNo(node));
}

}
