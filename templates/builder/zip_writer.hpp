#pragma once

#include "engine/package.hpp"

#include <string>
#include <vector>

namespace tessaline::templates {

// Entry name and bytes, in archive order. A name ending in "/" is a directory entry.
using PackageEntries = std::vector<engine::ArchiveEntry>;

// A ZIP archive of the entries in their order, directory entries kept, every one stamped
// 2024-01-01 00:00 so that a template builds to the same bytes every time.
std::string zipPackage(const PackageEntries& entries);

}
