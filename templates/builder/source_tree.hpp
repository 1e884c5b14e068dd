#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::templates {

// Small tree helpers shared by the builder's passes.

bool isSourceElement(const xmlNode* node, std::string_view localName);
bool isElement(const xmlNode* node, std::string_view namespaceUri, std::string_view localName);

// Attribute without a namespace (the builder's own attributes), or empty.
std::string plainAttribute(const xmlNode* node, std::string_view name);
bool hasPlainAttribute(const xmlNode* node, std::string_view name);

// Every element below `root` (not `root` itself) in document order.
std::vector<xmlNode*> descendants(xmlNode* root);

// Creates `prefix:localName` in `document`, using the declaration of the prefix on the root element.
xmlNode* newElement(xmlDoc* document, std::string_view prefix, std::string_view localName);
void setAttribute(xmlNode* node, std::string_view prefix, std::string_view localName, std::string_view value);

// Copies `firstSource` and its following siblings (elements and text; comments are dropped) from
// another document before `anchor`, namespaces resolved in `anchor`'s scope. Returns the elements.
std::vector<xmlNode*> copyBefore(xmlNode* anchor, xmlNode* firstSource);

// Moves every child of `from` to the end of `to`.
void moveChildren(xmlNode* from, xmlNode* to);

void removeNode(xmlNode* node);

// "file:line" for error messages.
std::string whereIs(const xmlNode* node);

}
