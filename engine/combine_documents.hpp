#pragma once

#include <string>
#include <vector>

namespace tessaline::engine {

// Documents made from one template with one identity, one after the other in one package, each
// starting on a new page, so they print in one go. The first document gives the styles, settings
// and pictures; the others give their body text and any automatic style the first lacks. Table and
// frame names get the document's number so that every name stays unique. A page count would count
// every document's pages, so footer and header paragraphs showing one are left out. Throws
// EngineError for no documents, a damaged package, or a document with form controls after the first.
std::string combineDocuments(const std::vector<std::string>& packages);

}
