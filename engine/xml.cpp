/*
 * Wraps libxml2 for the OpenDocument parts: parsing, saving, searching and editing trees, and
 * cleaning or escaping text. Callers name elements and attributes by the prefixes of
 * odfNamespaces, which are turned into URIs here, so a document's own choice of prefixes does not
 * matter. Element pointers handed out belong to the document's tree and are valid only while it
 * lives. Failures of parsing, saving, copying or XPath evaluation are thrown as EngineError.
 */
#include "engine/xml.hpp"

#include "engine/error.hpp"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <unordered_set>

namespace tessaline::engine {

namespace {

// libxml2 reads up to a null, which a view does not promise. Pass only views of null-terminated
// strings; this is why callers wrap `localName` in a std::string, which lasts until the call is
// over.
const xmlChar* xml(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

// Copies without freeing; a caller that got the text from libxml2 as its own must still free it.
// Null becomes empty.
std::string fromXml(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// libxml2's messages end in a line break, which would split the error text.
std::string trimTrailingSpace(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Finds a declaration of the prefix's URI to reuse, first in scope at the node, then at the root,
// and otherwise adds one to the root. An unlisted prefix throws, so a misspelt one cannot create
// an element without a namespace.
xmlNs* namespaceFor(xmlDoc* document, xmlNode* node, std::string_view prefix) {
    const std::string uri = odfNamespace(prefix);
    if (uri.empty()) throw EngineError("unknown namespace prefix: " + std::string(prefix));
    if (xmlNs* found = xmlSearchNsByHref(document, node, xml(uri))) return found;
    xmlNode* root = xmlDocGetRootElement(document);
    if (!root) root = node;
    // A node not yet attached sees only its own declarations; the root's are in scope once it is.
    if (xmlNs* found = xmlSearchNsByHref(document, root, xml(uri))) return found;
    std::string chosen(prefix);
    // A template may bind our prefix to another URI; pick a free variant instead of rebinding it.
    while (xmlSearchNs(document, root, xml(chosen))) chosen += "_";
    // If the root already binds "draw" to something else, the new declaration is "draw_".
    // Declaring it on the root puts it in scope for the whole tree.
    return xmlNewNs(root, xml(uri), xml(chosen));
}

}

// The prefixes that callers and XPath expressions may use. The table is static, so pointers into
// it stay valid after the call.
const std::vector<std::pair<std::string, std::string>>& odfNamespaces() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"form", "urn:oasis:names:tc:opendocument:xmlns:form:1.0"},
        {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
        {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"xlink", "http://www.w3.org/1999/xlink"},
        {"loext", "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"},
    };
    return table;
}

namespace {

// Points into the static table and so avoids copying the URI for every element that isElement
// compares; null for an unlisted prefix.
const std::string* namespaceUri(std::string_view prefix) {
    for (const auto& [name, uri] : odfNamespaces())
        if (name == prefix) return &uri;
    return nullptr;
}

}

std::string odfNamespace(std::string_view prefix) {
    const std::string* uri = namespaceUri(prefix);
    return uri ? *uri : std::string();
}

// The "UTF-8" argument overrides any encoding the text itself declares, so `text` must already be
// UTF-8.
XmlDocument parseXml(std::string_view text) {
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) throw EngineError("XML parse error: out of memory");
    // No network, no entity expansion: template bytes may come from outside.
    xmlDoc* document = xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A tree can exist although the text is not well-formed, so both are checked and such a tree
    // is freed before throwing.
    if (!document || !context->wellFormed) {
        if (document) xmlFreeDoc(document);
        throw EngineError("XML parse error: " + parserErrorDetail(context.get()));
    }
    return XmlDocument(document);
}

std::string parserErrorDetail(xmlParserCtxt* context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    std::string detail = error && error->message ? trimTrailingSpace(error->message) : "not well-formed";
    if (error && error->line > 0) detail += " (line " + std::to_string(error->line) + ")";
    return detail;
}

std::string serializeXml(const XmlDocument& document) {
    std::string text;
    serializeXml(document, text);
    return text;
}

// Replaces what `text` held. After an exception it may contain part of the document.
void serializeXml(const XmlDocument& document, std::string& text) {
    // Written straight into the text, not into libxml2's growing buffer and then copied out.
    text.clear();
    // libxml2 takes the return value as the number of bytes written, so anything but the full size
    // would count as a failure or a short write.
    const auto append = [](void* target, const char* bytes, int size) {
        static_cast<std::string*>(target)->append(bytes, static_cast<std::size_t>(size));
        return size;
    };
    xmlSaveCtxt* save = xmlSaveToIO(append, nullptr, &text, "UTF-8", 0);
    if (!save) throw EngineError("out of memory");
    const long saved = xmlSaveDoc(save, document.get());
    // Closing flushes what is still buffered and frees the context, so `text` is complete only
    // after it. It stands first in the condition so that it also runs when xmlSaveDoc failed.
    if (xmlSaveClose(save) < 0 || saved < 0) throw EngineError("out of memory");
}

XmlDocument copyXml(const XmlDocument& document) {
    // The 1 asks for a deep copy, with children and attributes.
    xmlDoc* copy = xmlCopyDoc(document.get(), 1);
    if (!copy) throw EngineError("out of memory");
    return XmlDocument(copy);
}

// Runs the expression and returns the elements it selects, each once. Attributes and text nodes
// are left out, so an expression ending in one yields nothing.
std::vector<xmlNode*> xpathAll(xmlDoc* document, const std::string& expression, xmlNode* context) {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> xpath(xmlXPathNewContext(document),
                                                                           xmlXPathFreeContext);
    // XPath does not see the document's own prefixes, so those of the table are registered for
    // each evaluation.
    for (const auto& [prefix, uri] : odfNamespaces()) xmlXPathRegisterNs(xpath.get(), xml(prefix), xml(uri));
    // Without a context node, relative paths start at the document itself, above the root element.
    xpath->node = context ? context : reinterpret_cast<xmlNode*>(document);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(xml(expression), xpath.get()), xmlXPathFreeObject);
    if (!result) throw EngineError("invalid XPath expression: " + expression);
    std::vector<xmlNode*> elements;
    // An expression that yields a number, string or boolean gives an empty list, not an error.
    if (result->type != XPATH_NODESET || !result->nodesetval) return elements;
    std::unordered_set<xmlNode*> seen;
    for (int index = 0; index < result->nodesetval->nodeNr; ++index) {
        xmlNode* node = result->nodesetval->nodeTab[index];
        if (node->type == XML_ELEMENT_NODE && seen.insert(node).second) elements.push_back(node);
    }
    return elements;
}

xmlNode* xpathFirst(xmlDoc* document, const std::string& expression, xmlNode* context) {
    auto elements = xpathAll(document, expression, context);
    return elements.empty() ? nullptr : elements.front();
}

// Walks the whole tree in document order, a parent before its children, and goes on into elements
// that match, so nested ones are found too.
std::vector<xmlNode*> elementsNamed(xmlDoc* document, std::string_view prefix, std::string_view localName) {
    std::vector<xmlNode*> elements;
    // The parser caps the depth of a tree, so the recursion is bounded.
    const auto collect = [&](const auto& self, xmlNode* node) -> void {
        // Siblings are handled by the loop and children by recursion, so the stack grows with
        // depth and not with the number of elements.
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (isElement(node, prefix, localName)) elements.push_back(node);
            self(self, node->children);
        }
    };
    collect(collect, xmlDocGetRootElement(document));
    return elements;
}

// Looks at direct children alone, unlike elementsNamed. A null parent gives an empty list, which
// covers a document without a root in automaticStylesOf.
std::vector<xmlNode*> childElementsNamed(xmlNode* parent, std::string_view prefix, std::string_view localName) {
    std::vector<xmlNode*> children;
    if (!parent) return children;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (isElement(child, prefix, localName)) children.push_back(child);
    return children;
}

xmlNode* automaticStylesOf(xmlDoc* document) {
    const auto found = childElementsNamed(xmlDocGetRootElement(document), "office", "automatic-styles");
    return found.empty() ? nullptr : found.front();
}

// Escapes both kinds of quote, so the result fits in element text and in attributes quoted either
// way. It reads the input once, so the ampersands it adds are not escaped again. Characters XML
// forbids pass through; xmlSafeText removes those.
std::string escapeXml(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char character : value) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// Keeps the characters that XML 1.0 allows and drops the rest, along with broken UTF-8, without
// putting anything in their place.
std::string xmlSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || index + length > text.size()) {
            ++index;
            continue;
        }
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = true;
        for (size_t offset = 1; offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(text[index + offset]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Steps one byte and not `length`: in C3 41 the lead is dropped and the "A" after it
            // is kept.
            ++index;
            continue;
        }
        // A longer form than the code needs is invalid UTF-8: C0 AF decodes to 0x2F, which fits in
        // one byte, so both bytes are dropped.
        const bool overlong =
            (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        // Control characters other than tab, line feed and carriage return, surrogates, U+FFFE,
        // U+FFFF and anything above U+10FFFF.
        const bool forbidden = (code < 0x20 && code != 0x9 && code != 0xA && code != 0xD) ||
                               (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF ||
                               code > 0x10FFFF;
        if (!overlong && !forbidden) safe.append(text.substr(index, length));
        index += length;
    }
    return safe;
}

namespace {

// Drawings, controls and comments carry no text of the paragraph they sit in.
bool holdsForeignText(const xmlNode* node) {
    if (node->ns && node->ns->href && odfNamespace("draw") == reinterpret_cast<const char*>(node->ns->href))
        return true;
    return isElement(node, "office", "annotation");
}

// Appends text in document order and passes over a foreign element with all it contains: "a", then
// a frame holding "b", then "c" gives "ac". The test applies to children, so starting at a drawing
// itself still collects its direct text.
void collectCharacterData(const xmlNode* node, std::string& text) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) text += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE && !holdsForeignText(child)) {
            collectCharacterData(child, text);
        }
    }
}

}

std::string characterData(const xmlNode* node) {
    std::string text;
    if (node) collectCharacterData(node, text);
    return text;
}

// Takes all text below the node, that of drawings and annotations included, where characterData
// leaves it out. libxml2 returns a copy of its own, hence the free.
std::string nodeText(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = fromXml(content);
    xmlFree(content);
    return text;
}

// A missing attribute and an empty one both give an empty string; hasAttribute tells them apart.
std::string attribute(const xmlNode* node, std::string_view prefix, std::string_view localName) {
    const std::string uri = odfNamespace(prefix);
    xmlChar* value = xmlGetNsProp(node, xml(std::string(localName)), xml(uri));
    std::string text = fromXml(value);
    xmlFree(value);
    return text;
}

bool hasAttribute(const xmlNode* node, std::string_view prefix, std::string_view localName) {
    const std::string uri = odfNamespace(prefix);
    return xmlHasNsProp(node, xml(std::string(localName)), xml(uri)) != nullptr;
}

// Adds the attribute or replaces its value, and may add a namespace declaration to the root. Pass
// the plain value: libxml2 escapes it on saving, so a value already run through escapeXml would
// come out escaped twice.
void setAttribute(xmlNode* node, std::string_view prefix, std::string_view localName, std::string_view value) {
    xmlNs* ns = namespaceFor(node->doc, node, prefix);
    xmlSetNsProp(node, ns, xml(std::string(localName)), xml(xmlSafeText(value)));
}

// Does nothing when the attribute is absent; otherwise xmlRemoveProp unlinks and frees it.
void removeAttribute(xmlNode* node, std::string_view prefix, std::string_view localName) {
    const std::string uri = odfNamespace(prefix);
    if (xmlAttr* found = xmlHasNsProp(node, xml(std::string(localName)), xml(uri))) xmlRemoveProp(found);
}

// The element is not yet part of the tree, so the caller must attach or free it. The document
// needs its root element first, because the namespace is looked up or declared there.
xmlNode* newElement(xmlDoc* document, std::string_view prefix, std::string_view localName) {
    xmlNode* root = xmlDocGetRootElement(document);
    xmlNs* ns = namespaceFor(document, root, prefix);
    return xmlNewDocNode(document, ns, xml(std::string(localName)), nullptr);
}

// Compares the namespace URI, so it matches whatever prefix the document uses. An element without
// a namespace, a null node or an unlisted prefix gives false and does not throw.
bool isElement(const xmlNode* node, std::string_view prefix, std::string_view localName) {
    if (!node || node->type != XML_ELEMENT_NODE || !node->ns || !node->ns->href) return false;
    if (localName != reinterpret_cast<const char*>(node->name)) return false;
    const std::string* uri = namespaceUri(prefix);
    return uri && *uri == reinterpret_cast<const char*>(node->ns->href);
}

}
