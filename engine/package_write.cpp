/*
 * Writes entries as a ZIP archive without ZIP64 records. The public functions choose the entries,
 * their order and which packed forms to reuse, and one routine then appends a local header and
 * data for each, remembers what it wrote, and repeats it in the central directory and end record.
 * Entry names and bytes are referred to and not copied on the way, so the source entries must stay
 * unchanged until writing ends. A value too large for its field throws EngineError.
 */
#include "engine/deflate.hpp"
#include "engine/error.hpp"
#include "engine/local_time.hpp"
#include "engine/package.hpp"
#include "engine/zip_format.hpp"

#include <limits>
#include <vector>

namespace tessaline::engine {

namespace {

constexpr std::uint16_t versionNeeded = 20;
constexpr std::uint16_t versionMadeBy = 20;       // 2.0, MS-DOS host
// Signature 4, version, flags, method, time and date 2 each, CRC 4: 4 + 5 * 2 + 4 = 18. It must
// follow any change to the order of the header fields.
constexpr std::size_t compressedSizeOffset = 18;  // in the local header

void putU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Writes the low 32 bits, lowest byte first, and drops the rest without notice, so sizes and
// offsets are checked against the limit before they are final.
void putU32(std::string& out, std::uint64_t value) {
    putU16(out, static_cast<std::uint32_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

struct DosStamp {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

// Packs the time as hour, minute and half seconds in 5, 6 and 5 bits: 13:45:30 gives 13 * 2048 +
// 45 * 32 + 15 = 28079. An odd second is lost. The date counts years from 1980 in the top 7 bits,
// and tm_mon starts at 0, hence the + 1.
DosStamp dosStamp(const std::tm& localTime) {
    const int year = localTime.tm_year + 1900;
    if (year < 1980 || year > 2099) throw EngineError("date not in range 1980-2099");
    return {static_cast<std::uint16_t>((localTime.tm_hour << 11) | (localTime.tm_min << 5) | (localTime.tm_sec / 2)),
            static_cast<std::uint16_t>(((year - 1980) << 9) | ((localTime.tm_mon + 1) << 5) | localTime.tm_mday)};
}

bool isAscii(std::string_view name) {
    for (char character : name)
        if (static_cast<unsigned char>(character) >= 0x80) return false;
    return true;
}

// What the local header said about an entry, kept for the central directory. The name is a view of
// the caller's entry.
struct Written {
    std::string_view name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// Without ZIP64 records every size, offset and count must fit its 16- or 32-bit field.
void requireClassicLimits(std::uint64_t value, std::uint64_t limit) {
    if (value > limit) throw EngineError("package too large");
}

// The run of fields that local and central headers share, from the version needed to the extra
// length. The caller writes the signature first, and the central header also its own version
// field.
void putHeaderFields(std::string& out, const Written& entry, DosStamp stamp) {
    putU16(out, versionNeeded);
    putU16(out, entry.flags);
    putU16(out, entry.method);
    putU16(out, stamp.time);
    putU16(out, stamp.date);
    putU32(out, entry.crc);
    putU32(out, entry.compressedSize);
    putU32(out, entry.size);
    putU16(out, static_cast<std::uint32_t>(entry.name.size()));
    putU16(out, 0);  // extra field length
}

}

namespace {

// An entry to write, with its packed form when it has one.
struct Outgoing {
    const ArchiveEntry* entry = nullptr;
    const PackedEntry* packed = nullptr;
};

bool isStored(std::string_view name) { return name == "mimetype" || name.ends_with('/'); }

std::string writeArchiveInOrder(const std::vector<Outgoing>& order, const std::tm& localTime) {
    const DosStamp stamp = dosStamp(localTime);
    requireClassicLimits(order.size(), 0xFFFF);

    constexpr std::uint64_t classicLimit = std::numeric_limits<std::uint32_t>::max();
    // An estimate that spares reallocations: both headers, the name twice, and the packed or else
    // the uncompressed size. Should the deflated data turn out larger, the string simply grows.
    std::size_t expectedSize = zip::endRecordSize;
    for (const Outgoing& outgoing : order)
        expectedSize += zip::localHeaderSize + zip::centralHeaderSize + 2 * outgoing.entry->first.size() +
                        (outgoing.packed ? outgoing.packed->deflated.size() : outgoing.entry->second.size());
    std::string out;
    out.reserve(expectedSize);
    std::vector<Written> written;
    written.reserve(order.size());
    for (const Outgoing& outgoing : order) {
        const auto& [name, bytes] = *outgoing.entry;
        requireClassicLimits(name.size(), 0xFFFF);
        requireClassicLimits(bytes.size(), classicLimit);
        Written record;
        record.name = name;
        // ASCII names read the same in either encoding, so the flag is set just for names that
        // need it.
        record.flags = isAscii(name) ? 0 : zip::utf8NameFlag;
        record.method = isStored(name) ? zip::storedMethod : zip::deflatedMethod;
        record.crc = outgoing.packed ? outgoing.packed->crc : crc32Of(bytes);
        // The size comes from the plain bytes even when the packed data is copied, which is why a
        // packed form must belong to exactly these bytes.
        record.size = bytes.size();
        record.offset = out.size();
        requireClassicLimits(record.offset, classicLimit);
        putU32(out, zip::localSignature);
        putHeaderFields(out, record, stamp);
        out += name;
        // The data goes straight after its header; the compressed size is filled in once known.
        const std::size_t dataStart = out.size();
        if (record.method == zip::storedMethod)
            out += bytes;
        else if (outgoing.packed)
            out += outgoing.packed->deflated;
        else
            appendDeflated(out, bytes);
        record.compressedSize = out.size() - dataStart;
        requireClassicLimits(record.compressedSize, classicLimit);
        std::string compressedSize;
        putU32(compressedSize, record.compressedSize);
        // Replaces four bytes with four, so nothing after them moves and the offsets already
        // recorded stay true. Until here the field held 0.
        out.replace(record.offset + compressedSizeOffset, compressedSize.size(), compressedSize);
        written.push_back(record);
    }

    const std::uint64_t directoryOffset = out.size();
    requireClassicLimits(directoryOffset, classicLimit);
    for (const Written& record : written) {
        putU32(out, zip::centralSignature);
        putU16(out, versionMadeBy);
        putHeaderFields(out, record, stamp);
        putU16(out, 0);  // comment length
        putU16(out, 0);  // disk number
        putU16(out, 0);  // internal attributes
        putU32(out, 0);  // external attributes
        putU32(out, record.offset);
        out += record.name;
    }
    const std::uint64_t directorySize = out.size() - directoryOffset;
    requireClassicLimits(directorySize, classicLimit);
    putU32(out, zip::endSignature);
    putU16(out, 0);  // this disk
    putU16(out, 0);  // disk holding the directory
    // Entries on this disk, then entries in total: the same number, as the archive is a single
    // volume.
    putU16(out, static_cast<std::uint32_t>(written.size()));
    putU16(out, static_cast<std::uint32_t>(written.size()));
    putU32(out, directorySize);
    putU32(out, directoryOffset);
    putU16(out, 0);  // comment length
    return out;
}

}

std::string writeArchive(const std::vector<ArchiveEntry>& entries, const std::tm& localTime) {
    std::vector<Outgoing> order;
    order.reserve(entries.size());
    // No packed forms are passed, so each entry that is not stored gets compressed here.
    for (const auto& entry : entries) order.push_back({&entry, nullptr});
    return writeArchiveInOrder(order, localTime);
}

std::shared_ptr<const PackedEntry> packedForm(std::string_view bytes) {
    PackedEntry packed{crc32Of(bytes), {}};
    appendDeflated(packed.deflated, bytes);
    return std::make_shared<const PackedEntry>(std::move(packed));
}

void packEntries(EntryMap& entries) {
    for (std::size_t index = 0; index < entries.entries().size(); ++index) {
        const auto& [name, bytes] = entries.entries()[index];
        if (entries.packed(index) || isStored(name)) continue;
        // The name is a reference into the map itself. That works because an existing name is
        // overwritten in place, so the vector neither grows nor moves the string. The bytes are
        // copied into the argument before the old ones are replaced.
        entries.setPacked(name, bytes, packedForm(bytes));
    }
}

std::string repackage(const EntryMap& entries, const std::tm& localTime) {
    const auto& all = entries.entries();
    std::vector<Outgoing> order;
    order.reserve(all.size());
    // The first pass puts mimetype in front wherever it stands in the map, and without one nothing
    // is added. The second pass takes the rest in map order; isStored leaves out mimetype, already
    // placed, and the directories.
    for (std::size_t index = 0; index < all.size(); ++index)
        if (all[index].first == "mimetype") order.push_back({&all[index], nullptr});
    for (std::size_t index = 0; index < all.size(); ++index)
        if (!isStored(all[index].first)) order.push_back({&all[index], entries.packed(index)});
    return writeArchiveInOrder(order, localTime);
}

std::string repackage(const EntryMap& entries) { return repackage(entries, localTime(std::time(nullptr))); }

}
