#pragma once

#include "engine/package.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

// Far above any real template (the largest built-in one unpacks to 136 KB in 23 entries and
// holds 1,443 elements), yet small enough that a template never costs more than a moment and a
// little memory per document.
inline constexpr PackageLimits templatePackageLimits{.contentBytes = std::uint64_t(64) << 20, .entries = 1000};
inline constexpr std::size_t templateElementLimit = 250'000;

// Reads a template package within templatePackageLimits.
EntryMap readTemplatePackage(std::string_view bytes);

// Everything wrong with a template from outside (an office's own, or --template) before it is
// filled: it must hold content.xml, styles.xml and a manifest listing both, and carry nothing
// activeContentFindings refuses (macros, outside links, DTDs, more than templateElementLimit
// elements). Empty when it can be filled.
std::vector<std::string> templatePackageFindings(const EntryMap& entries);

// Throws EngineError with the findings, "; " between them, when there are any.
void checkTemplatePackage(const EntryMap& entries);

// Drops what the manifest does not list (mimetype and the manifest aside), so that no document
// carries a file its package does not declare.
void dropUnlistedEntries(EntryMap& entries);

// The finished document's manifest lists only files the package holds (a template may list the
// logo's place, which generation fills). Throws EngineError naming the first missing file.
void checkManifestListsOnlyWhatIsThere(const EntryMap& entries);

}
