#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::engine {

// One archive entry: name and bytes. A name ending in "/" is a directory entry.
using ArchiveEntry = std::pair<std::string, std::string>;

// Entries in central-directory order; assigning to an existing name keeps its place.
class EntryMap {
public:
    bool contains(std::string_view name) const;
    const std::string* find(std::string_view name) const;
    void set(std::string_view name, std::string bytes);
    const std::vector<ArchiveEntry>& entries() const { return entries_; }

private:
    std::vector<ArchiveEntry> entries_;
    // Name → position in entries_, so that an archive with many names is read in n log n.
    std::map<std::string, std::size_t, std::less<>> positions_;
};

// Reads a ZIP package; throws EngineError with the package failure messages.
// Names come out as UTF-8 whatever the archive used; directory entries are kept (empty).
EntryMap readPackage(std::string_view bytes);

// Writes mimetype first and stored, everything else deflated at level 6, directory entries dropped.
// `localTime` stamps every entry; throws "date not in range 1980-2099" outside the MS-DOS range.
std::string repackage(const EntryMap& entries, const std::tm& localTime);
// Stamps the entries with the local clock.
std::string repackage(const EntryMap& entries);

// Writes the entries exactly in the given order, directory entries included: `mimetype` and
// directories stored, everything else deflated at level 6 (how a template package is laid out).
std::string writeArchive(const std::vector<ArchiveEntry>& entries, const std::tm& localTime);

}
