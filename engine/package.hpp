#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::engine {

// One archive entry: name and bytes. A name ending in "/" is a directory entry.
using ArchiveEntry = std::pair<std::string, std::string>;

// An entry's bytes as a package holds them deflated, with their CRC-32: copied as they are into
// the next package, so that what generation leaves alone is never inflated and deflated again.
struct PackedEntry {
    std::uint32_t crc = 0;
    std::string deflated;
};

// Entries in central-directory order; assigning to an existing name keeps its place.
class EntryMap {
public:
    bool contains(std::string_view name) const;
    const std::string* find(std::string_view name) const;
    // Whether any entry's name starts with `folder` (which ends in "/").
    bool holdsFolder(std::string_view folder) const;
    // Setting new bytes drops the packed form the entry had.
    void set(std::string_view name, std::string bytes);
    // `packed` must hold exactly `bytes`, deflated.
    void setPacked(std::string_view name, std::string bytes, std::shared_ptr<const PackedEntry> packed);
    // Drops every entry whose name `drop` accepts; the others keep their order.
    void removeIf(const std::function<bool(const std::string&)>& drop);
    // Moves the entry's bytes out, leaving it empty, so that their memory serves again.
    std::string release(std::string_view name);
    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    // The packed form of the entry at `index` of entries(), or null when it must be compressed anew.
    const PackedEntry* packed(std::size_t index) const { return packed_[index].get(); }

private:
    std::vector<ArchiveEntry> entries_;
    std::vector<std::shared_ptr<const PackedEntry>> packed_;
    // Name → position in entries_, so that an archive with many names is read in n log n.
    std::map<std::string, std::size_t, std::less<>> positions_;
};

// How much a package may unpack to and how many entries it may hold; the engine holds a whole
// package in memory.
struct PackageLimits {
    std::uint64_t contentBytes = std::uint64_t(1) << 30;
    std::uint64_t entries = std::uint64_t(1) << 20;
};

// Reads a ZIP package; throws EngineError with the package failure messages, naming the limit a
// package goes past before anything beyond it is inflated.
// Names come out as UTF-8 whatever the archive used; directory entries are kept (empty).
// A deflated entry whose stream and CRC-32 agree with its bytes keeps its packed form.
EntryMap readPackage(std::string_view bytes, const PackageLimits& limits = {});

// The bytes deflated as repackage would compress them, with their CRC-32.
std::shared_ptr<const PackedEntry> packedForm(std::string_view bytes);

// Gives every entry that lacks one its packed form, as repackage would compress it, so that a
// map written many times compresses it once. mimetype and directory entries are left alone.
void packEntries(EntryMap& entries);

// Writes mimetype first and stored, everything else deflated (PNG and JPEG pictures, which do not
// compress, in stored DEFLATE blocks), directory entries dropped. Entries with a
// packed form are copied as packed.
// `localTime` stamps every entry; throws "date not in range 1980-2099" outside the MS-DOS range.
std::string repackage(const EntryMap& entries, const std::tm& localTime);
// Stamps the entries with the local clock.
std::string repackage(const EntryMap& entries);

// Writes the entries exactly in the given order, directory entries included: `mimetype` and
// directories stored, everything else deflated as repackage does (how a template package is laid out).
std::string writeArchive(const std::vector<ArchiveEntry>& entries, const std::tm& localTime);

}
