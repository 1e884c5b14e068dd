#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaline::templates {

// Entry name and bytes, in archive order. A name ending in "/" is a directory entry.
using PackageEntries = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive of the entries in their order, every one stamped 2024-01-01 00:00 so that a
// template builds to the same bytes every time. `mimetype` and directory entries are stored,
// everything else deflated at level 6. Unlike the generated documents, a template keeps its
// directory entries, which is why the engine's writer does not serve here.
std::string zipPackage(const PackageEntries& entries);

}
