/*
 * Joins several text documents into one by extending the first. The automatic styles and body
 * content of the later ones move into its content.xml, table and frame names get a number, and a
 * page break opens the added text. The package's other entries come from the first document, so
 * the documents should share their common styles. PageStarts lives through the whole run, so a
 * page-start style made for one document serves the next.
 */
#include "engine/combine_documents.hpp"

#include "engine/error.hpp"
#include "engine/package.hpp"
#include "engine/xml.hpp"

#include <map>
#include <set>
#include <string_view>

namespace tessaline::engine {

namespace {

// The two node pointers lead into the tree that document owns, so they are good for as long as
// that tree lives.
struct ContentDocument {
    EntryMap entries;
    XmlDocument document;
    xmlNode* automaticStyles;
    xmlNode* body;
};

// The number counts from 1 and serves the error messages. Both nodes must be present, because the
// joining code uses them without further tests.
ContentDocument readContent(const std::string& package, std::size_t number) {
    EntryMap entries = readPackage(package);
    const std::string* content = entries.find("content.xml");
    if (!content) throw EngineError("document " + std::to_string(number) + " has no content.xml");
    XmlDocument document = parseXml(*content);
    xmlNode* automaticStyles = xpathFirst(document.get(), "/office:document-content/office:automatic-styles");
    xmlNode* body = xpathFirst(document.get(), "/office:document-content/office:body/office:text");
    if (!automaticStyles || !body)
        throw EngineError("document " + std::to_string(number) + " is not a text document with automatic styles");
    return {std::move(entries), std::move(document), automaticStyles, body};
}

// The children are collected up front because callers unlink nodes while they go through them,
// which would cut a walk along the next pointers short. Text nodes, such as the white space
// between paragraphs, are left out.
std::vector<xmlNode*> elementChildren(xmlNode* parent) {
    std::vector<xmlNode*> children;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    return children;
}

// What opens a text body before its content: the field declarations and the form of the controls.
bool isDeclaration(const xmlNode* node) {
    const std::string name = reinterpret_cast<const char*>(node->name);
    // An element such as text:sequence-decls matches by its ending and is then checked for the
    // text namespace.
    return isElement(node, "office", "forms") || (name.ends_with("-decls") && isElement(node, "text", name));
}

std::set<std::string> styleNames(xmlNode* automaticStyles) {
    std::set<std::string> names;
    // Names are gathered without regard to the style family, so two styles of different families
    // with one name count as the same.
    for (xmlNode* style : elementChildren(automaticStyles)) names.insert(attribute(style, "style", "name"));
    return names;
}

// Moves a node of another document to the end of `parent`, its namespaces taken from those in scope there.
void moveInto(xmlNode* parent, xmlNode* node) {
    xmlDoc* source = node->doc;
    xmlUnlinkNode(node);
    // Adoption is needed besides relinking: the node may use namespaces and strings that belong to
    // its source document, which is freed before the combined one is written out.
    if (xmlDOMWrapAdoptNode(nullptr, source, node, parent->doc, parent, 0) != 0) {
        // Once unlinked, the node is in no tree that would free it, so it has to be freed before
        // the throw.
        xmlFreeNode(node);
        throw EngineError("a document's text could not be moved into the combined document");
    }
    xmlAddChild(parent, node);
}

void numberNames(xmlDoc* document, xmlNode* body, std::size_t number) {
    // A table "Table1" of the second document becomes "Table1_2". The first document's names stay
    // as they are, and the suffix keeps equal names from different documents apart.
    for (const auto& [prefix, localName] : {std::pair{"table", "name"}, std::pair{"draw", "name"}}) {
        const std::string path = std::string(".//*[@") + prefix + ":" + localName + "]";
        for (xmlNode* element : xpathAll(document, path, body))
            setAttribute(element, prefix, localName,
                         attribute(element, prefix, localName) + "_" + std::to_string(number));
    }
}

// Makes the paragraph styles that open a later document: each a copy of the paragraph's own style
// with a page break before it, made once per style.
class PageStarts {
public:
    PageStarts(xmlDoc* document, xmlNode* automaticStyles) : document_(document), automaticStyles_(automaticStyles) {}

    std::string styleFor(const std::string& paragraphStyle) {
        const auto made = made_.find(paragraphStyle);
        if (made != made_.end()) return made->second;
        std::string name = paragraphStyle.empty() ? "PageStart" : "PageStart_" + paragraphStyle;
        // The names are read afresh for a new style, since styles of later documents may have
        // joined the list since the last one. For "P1" the name is "PageStart_P1", with
        // underscores added while it is taken.
        const std::set<std::string> taken = styleNames(automaticStyles_);
        while (taken.contains(name)) name += "_";
        // The copy still carries the name of its model here; the new name must be set before two
        // styles of one name are left in the list.
        xmlNode* style = copyOf(paragraphStyle);
        setAttribute(style, "style", "name", name);
        setAttribute(paragraphProperties(style), "fo", "break-before", "page");
        made_.emplace(paragraphStyle, name);
        return name;
    }

private:
    // The automatic style itself; for a common style (or none), a new one based on it.
    xmlNode* copyOf(const std::string& paragraphStyle) {
        for (xmlNode* style : elementChildren(automaticStyles_)) {
            // The family is compared too, since a text or table style may bear the same name as a
            // paragraph style.
            if (attribute(style, "style", "name") == paragraphStyle &&
                attribute(style, "style", "family") == "paragraph")
                return xmlAddChild(automaticStyles_, xmlCopyNode(style, 1));
        }
        xmlNode* style = xmlAddChild(automaticStyles_, newElement(document_, "style", "style"));
        setAttribute(style, "style", "family", "paragraph");
        // A common style lives in styles.xml and cannot be copied from this list, so the new style
        // inherits from it by name. Without a parent the new style just carries the page break.
        if (!paragraphStyle.empty()) setAttribute(style, "style", "parent-style-name", paragraphStyle);
        return style;
    }

    // Paragraph properties come first in a style.
    xmlNode* paragraphProperties(xmlNode* style) {
        const std::vector<xmlNode*> children = elementChildren(style);
        for (xmlNode* child : children)
            if (isElement(child, "style", "paragraph-properties")) return child;
        xmlNode* properties = newElement(document_, "style", "paragraph-properties");
        // An existing first child, such as text properties, is pushed behind the new element to
        // keep that order.
        return children.empty() ? xmlAddChild(style, properties) : xmlAddPrevSibling(children.front(), properties);
    }

    xmlDoc* document_;
    xmlNode* automaticStyles_;
    // Maps a paragraph style to the page-start style made from it; the empty key stands for
    // paragraphs without a style.
    std::map<std::string, std::string> made_;
};

void startOnNewPage(xmlNode* first, PageStarts& pageStarts, xmlDoc* document) {
    if (isElement(first, "text", "p") || isElement(first, "text", "h")) {
        // The paragraph gets the derived style, so its look stays and the break is added. Changing
        // its own style instead would put a break before other paragraphs that share it.
        setAttribute(first, "text", "style-name", pageStarts.styleFor(attribute(first, "text", "style-name")));
        return;
    }
    // Content that opens with something else, such as a table, gets an empty paragraph in front to
    // carry the break. The element must already be in the combined body, or the paragraph would
    // land in the wrong document.
    xmlNode* breakParagraph = xmlAddPrevSibling(first, newElement(document, "text", "p"));
    setAttribute(breakParagraph, "text", "style-name", pageStarts.styleFor(""));
}

void appendDocument(ContentDocument& combined, ContentDocument& later, std::size_t number, PageStarts& pageStarts) {
    // Styles are matched by name alone, and the definition already in the combined document wins.
    // A later document's differing style of the same name is not taken over.
    const std::set<std::string> known = styleNames(combined.automaticStyles);
    for (xmlNode* style : elementChildren(later.automaticStyles))
        if (!known.contains(attribute(style, "style", "name"))) moveInto(combined.automaticStyles, style);

    // Runs while the nodes are still in the later document, where the search under its body cannot
    // touch text that was added before.
    numberNames(later.document.get(), later.body, number);
    bool opened = false;
    for (xmlNode* node : elementChildren(later.body)) {
        // The first document's declarations serve the combined text. An empty forms element is
        // dropped, but one with children stops the run, as the controls in the text depend on it.
        if (isDeclaration(node)) {
            if (isElement(node, "office", "forms") && !elementChildren(node).empty())
                throw EngineError("document " + std::to_string(number) + " has form controls and cannot be combined");
            continue;
        }
        moveInto(combined.body, node);
        // Only the first content element opens the page; a later document with nothing but
        // declarations adds no break.
        if (!opened) startOnNewPage(node, pageStarts, combined.document.get());
        opened = true;
    }
}

std::string withoutPageCounts(const std::string& styles) {
    XmlDocument document = parseXml(styles);
    // Page counts in headers and footers would give the total of the combined document instead of
    // one letter's. The whole paragraph goes, along with other text in it.
    const std::vector<xmlNode*> paragraphs =
        xpathAll(document.get(), "//style:master-page//*[(self::text:p or self::text:h) and .//text:page-count]");
    // Without such a field the text is returned unchanged, not parsed and written anew.
    if (paragraphs.empty()) return styles;
    for (xmlNode* paragraph : paragraphs) {
        xmlUnlinkNode(paragraph);
        xmlFreeNode(paragraph);
    }
    return serializeXml(document);
}

}

std::string combineDocuments(const std::vector<std::string>& packages) {
    if (packages.empty()) throw EngineError("there is no document to combine");
    ContentDocument combined = readContent(packages.front(), 1);
    // Holds pointers into the combined tree, so combined has to outlive it.
    PageStarts pageStarts(combined.document.get(), combined.automaticStyles);
    for (std::size_t index = 1; index < packages.size(); ++index) {
        // This document lasts for one turn of the loop; what is kept of it must have been moved by
        // then.
        ContentDocument later = readContent(packages[index], index + 1);
        appendDocument(combined, later, index + 1, pageStarts);
    }
    // Written back once after the loop, since the joining works on the tree and not on the entry.
    // A package without styles.xml is accepted.
    combined.entries.set("content.xml", serializeXml(combined.document));
    if (const std::string* styles = combined.entries.find("styles.xml"))
        combined.entries.set("styles.xml", withoutPageCounts(*styles));
    return repackage(combined.entries);
}

}
