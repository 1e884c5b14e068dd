#pragma once

#include "engine/package.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::engine {

// What a template may not carry into the documents made from it, each in plain words: macros and
// scripts (Basic/, Scripts/ and Dialogs/ entries, event listeners, script elements and attributes),
// code no one can check (applets, plug-ins, OLE objects, DDE links, compressed parts), links that
// load from outside the package, a DOCTYPE in any XML part, a part that is no well-formed XML,
// and more than `elementLimit` elements in all its XML parts together. Each XML part is read as a
// stream (no tree, no DTD, no entities) that stops once the limit is passed. Empty when the
// template is clean.
std::vector<std::string> activeContentFindings(const EntryMap& entries, std::size_t elementLimit);

}
