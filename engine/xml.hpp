#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::engine {

struct XmlDocFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocFree>;

// The only prefixes an XPath expression may use; matching is by namespace URI.
const std::vector<std::pair<std::string, std::string>>& odfNamespaces();
// The URI bound to `prefix` in the table, or empty.
std::string odfNamespace(std::string_view prefix);

// Throws EngineError("XML parse error: ...").
XmlDocument parseXml(std::string_view text);
// What the parser found wrong last, with its line: "Premature end of data ... (line 7)".
std::string parserErrorDetail(xmlParserCtxt* context);
std::string serializeXml(const XmlDocument& document);
// The same into `text`, which keeps its memory: serializing into the text of the last document
// needs no new memory for the next one.
void serializeXml(const XmlDocument& document, std::string& text);
// A deep copy that serializes as the original does. Throws EngineError("out of memory").
XmlDocument copyXml(const XmlDocument& document);

// Elements only, in document order, each once. `context` defaults to the whole document.
std::vector<xmlNode*> xpathAll(xmlDoc* document, const std::string& expression, xmlNode* context = nullptr);
xmlNode* xpathFirst(xmlDoc* document, const std::string& expression, xmlNode* context = nullptr);

// The same as `//prefix:localName` from the document, walked directly: XPath builds a context and a
// sorted node set on every call, which costs more than the walk on the content of a large template.
std::vector<xmlNode*> elementsNamed(xmlDoc* document, std::string_view prefix, std::string_view localName);
// The element children of `parent` that are prefix:localName.
std::vector<xmlNode*> childElementsNamed(xmlNode* parent, std::string_view prefix, std::string_view localName);
// The document's office:automatic-styles (a child of its root), or null.
xmlNode* automaticStylesOf(xmlDoc* document);

std::string escapeXml(std::string_view value);

// Drops characters XML 1.0 forbids (C0 controls but tab/LF/CR, U+FFFE, U+FFFF, broken UTF-8 sequences).
std::string xmlSafeText(std::string_view text);

// The text a reader sees in a paragraph or cell: character data of every descendant, leaving out
// drawings, controls and comments anchored in it. Empty for none.
std::string characterData(const xmlNode* node);

// Small conveniences over libxml2 for fills: text content, attributes by ODF prefix.
std::string nodeText(const xmlNode* node);
std::string attribute(const xmlNode* node, std::string_view prefix, std::string_view localName);
bool hasAttribute(const xmlNode* node, std::string_view prefix, std::string_view localName);
void setAttribute(xmlNode* node, std::string_view prefix, std::string_view localName, std::string_view value);
void removeAttribute(xmlNode* node, std::string_view prefix, std::string_view localName);
// Creates an element in an ODF_NS namespace, declaring it on the document root if it is not in scope.
xmlNode* newElement(xmlDoc* document, std::string_view prefix, std::string_view localName);
bool isElement(const xmlNode* node, std::string_view prefix, std::string_view localName);

}
