/*
 * Builds zip archives in memory, byte by byte, and reads archives back with strict checks. On the
 * way out, each entry becomes a local header plus data, while its central header is held back
 * until every local part is written; the directory and end records follow. Optional overrides
 * replace recorded sizes, offsets and counts without changing the bytes they describe, so archives
 * can contradict themselves on purpose. The reader goes the other way, from the end record to the
 * directory and then to each local header. Both share little-endian helpers.
 */
#include "tests/engine/zip_fixture.hpp"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace tessaline::engine::testing {

namespace {

// Keeps only the low 16 bits and drops the rest without complaint. The wider writers build on it,
// low half first, so putU32 of 0x04034b50 gives the bytes 50 4B 03 04.
void putU16(std::string& out, std::uint64_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void putU32(std::string& out, std::uint64_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, (value >> 16) & 0xFFFF);
}
void putU64(std::string& out, std::uint64_t value) {
    putU32(out, value & 0xFFFFFFFF);
    putU32(out, value >> 32);
}

// Subtracting inside the check, rather than adding offset and width, keeps a huge offset from
// wrapping round. A width of 0 reads nothing and returns 0, which makes the call a pure bounds
// check; offset equal to the size then passes.
std::uint64_t getLittle(std::string_view bytes, std::size_t offset, std::size_t width) {
    if (offset > bytes.size() || width > bytes.size() - offset) throw std::runtime_error("read past the end");
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < width; ++index)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[offset + index])) << (8 * index);
    return value;
}
std::uint16_t getU16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(getLittle(bytes, offset, 2));
}
std::uint32_t getU32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(getLittle(bytes, offset, 4));
}

// DOS time packs hours from bit 11, minutes from bit 5 and two-second units below, giving 0x53C0
// here. A constant stamp keeps the clock out of the archive bytes.
constexpr std::uint16_t stampTime = (10 << 11) | (30 << 5);
// DOS date counts years from 1980 in the top seven bits, then month, then day: 44, 3 and 5 pack to
// 0x5865.
constexpr std::uint16_t stampDate = ((2024 - 1980) << 9) | (3 << 5) | 5;

}

std::string rawDeflate(std::string_view bytes, int level) {
    z_stream stream{};
    // Negative window bits leave out the zlib header and checksum, because zip entries hold bare
    // deflate data.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room to
    // complete; the unused tail is cut off afterwards.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

std::string rawInflate(std::string_view bytes) {
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[4096];
    int status = Z_OK;
    // Truncated input makes inflate stop with Z_BUF_ERROR once it can make no progress, and
    // corrupt input gives Z_DATA_ERROR. Either ends the loop and leads to the throw below, after
    // inflateEnd has released the state. Bytes after the end of the stream are ignored.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("not a complete raw deflate stream");
    return out;
}

std::uint32_t crc32Of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string buildZip(const std::vector<ZipEntry>& entries, const ZipLayout& layout) {
    std::string out;
    std::vector<std::string> centralHeaders;
    for (const ZipEntry& entry : entries) {
        // Supplied compressed bytes win over everything and are written as they are. Otherwise
        // method 8 deflates the data, and any other method number stores it unchanged under that
        // number.
        const std::string stored = entry.compressed    ? *entry.compressed
                                   : entry.method == 8 ? rawDeflate(entry.data)
                                                       : entry.data;
        // Taken before the local header is appended, so by default it is where that header starts:
        // 0 for the first entry.
        const std::uint64_t offset = entry.recordedOffset.value_or(out.size());
        const std::uint64_t size = entry.recordedSize.value_or(entry.data.size());
        const std::uint64_t compressedSize = entry.recordedCompressedSize.value_or(stored.size());
        // Local and central headers share this run of fields, from version needed to uncompressed
        // size. The CRC always comes from entry.data, even when the compressed bytes were supplied
        // separately.
        const auto fields = [&](std::string& header, bool saturate) {
            putU16(header, 20);
            putU16(header, entry.flags);
            putU16(header, entry.method);
            putU16(header, stampTime);
            putU16(header, stampDate);
            putU32(header, crc32Of(entry.data));
            putU32(header, saturate ? 0xFFFFFFFF : compressedSize);
            putU32(header, saturate ? 0xFFFFFFFF : size);
        };
        putU32(out, 0x04034b50);
        fields(out, false);
        putU16(out, entry.name.size());
        putU16(out, 0);
        out += entry.name;
        out += stored;

        std::string extra;
        // The 24 bytes are three 64-bit values in the order zip64 prescribes. The matching 32-bit
        // central fields are set to 0xFFFFFFFF, which sends a reader here; the local header keeps
        // its ordinary sizes.
        if (entry.zip64Extra) {
            putU16(extra, 0x0001);
            putU16(extra, 24);
            putU64(extra, size);
            putU64(extra, compressedSize);
            putU64(extra, offset);
        }
        std::string central;
        putU32(central, 0x02014b50);
        putU16(central, 20);
        fields(central, entry.zip64Extra);
        // An override changes only the recorded length. The whole name is still written, so a
        // wrong length shifts where a reader expects the next field.
        putU16(central, entry.recordedNameLength.value_or(entry.name.size()));
        putU16(central, extra.size());
        putU16(central, 0);
        putU16(central, 0);
        putU16(central, 0);
        putU32(central, 0);
        putU32(central, entry.zip64Extra ? 0xFFFFFFFF : offset);
        central += entry.name;
        central += extra;
        centralHeaders.push_back(central);
    }
    // Only the directory order changes; the local headers and data stay in entry order.
    if (layout.reverseDirectory) std::reverse(centralHeaders.begin(), centralHeaders.end());
    // Must be read before the directory is appended, since the default is the directory's starting
    // position.
    const std::uint64_t directoryOffset = layout.directoryOffset.value_or(out.size());
    std::uint64_t directorySize = 0;
    for (const std::string& central : centralHeaders) {
        out += central;
        directorySize += central.size();
    }
    const std::uint64_t count = layout.entryCount.value_or(entries.size());
    if (layout.zip64End) {
        const std::uint64_t zip64EndOffset = out.size();
        putU32(out, 0x06064b50);
        // Counts the record's bytes after this field: two 2-byte versions, two 4-byte disk numbers
        // and four 8-byte values, 12 + 32 = 44.
        putU64(out, 44);
        putU16(out, 45);
        putU16(out, 45);
        putU32(out, 0);
        putU32(out, 0);
        putU64(out, count);
        putU64(out, count);
        putU64(out, directorySize);
        putU64(out, directoryOffset);
        // The locator gives the position of the zip64 end record, which is why that position was
        // saved before writing it.
        putU32(out, 0x07064b50);
        putU32(out, 0);
        putU64(out, zip64EndOffset);
        putU32(out, 1);
    }
    putU32(out, 0x06054b50);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, layout.zip64End ? 0xFFFF : count);
    putU16(out, layout.zip64End ? 0xFFFF : count);
    putU32(out, layout.zip64End ? 0xFFFFFFFF : directorySize);
    putU32(out, layout.zip64End ? 0xFFFFFFFF : directoryOffset);
    putU16(out, layout.comment.size());
    out += layout.comment;
    // Trailing bytes are not counted in the comment length, so they lie outside the archive as the
    // end record describes it.
    out += layout.trailing;
    return out;
}

// Expects the end record in exactly the last 22 bytes and follows only 32-bit offsets and sizes.
// Structural errors throw, while differences between local and central headers are just recorded.
ZipListing inspectZip(std::string_view bytes) {
    if (bytes.size() < 22) throw std::runtime_error("shorter than an end record");
    const std::size_t end = bytes.size() - 22;
    if (getU32(bytes, end) != 0x06054b50) throw std::runtime_error("no end record in the last 22 bytes");
    ZipListing listing;
    listing.endRecordLast = true;
    listing.entriesOnDisk = getU16(bytes, end + 8);
    listing.entriesTotal = getU16(bytes, end + 10);
    listing.directorySize = getU32(bytes, end + 12);
    listing.directoryOffset = getU32(bytes, end + 16);
    listing.commentLength = getU16(bytes, end + 20);
    listing.hasZip64Records = bytes.find(std::string("PK\x06\x06", 4)) != std::string_view::npos ||
                              bytes.find(std::string("PK\x06\x07", 4)) != std::string_view::npos;
    std::size_t position = listing.directoryOffset;
    for (std::uint16_t index = 0; index < listing.entriesTotal; ++index) {
        if (getU32(bytes, position) != 0x02014b50) throw std::runtime_error("bad central header signature");
        ZipRecord record;
        record.versionMadeBy = getU16(bytes, position + 4);
        record.versionNeeded = getU16(bytes, position + 6);
        record.flags = getU16(bytes, position + 8);
        record.method = getU16(bytes, position + 10);
        record.time = getU16(bytes, position + 12);
        record.date = getU16(bytes, position + 14);
        record.crc = getU32(bytes, position + 16);
        record.compressedSize = getU32(bytes, position + 20);
        record.size = getU32(bytes, position + 24);
        const std::uint16_t nameLength = getU16(bytes, position + 28);
        record.centralExtraLength = getU16(bytes, position + 30);
        record.commentLength = getU16(bytes, position + 32);
        record.diskNumber = getU16(bytes, position + 34);
        record.internalAttributes = getU16(bytes, position + 36);
        record.externalAttributes = getU32(bytes, position + 38);
        record.localOffset = getU32(bytes, position + 42);
        // Zero-width check that the fixed 46 bytes fit, so substr has a valid start. A name
        // running past the end is clipped by substr, but position then passes the end too and the
        // walk still ends in a throw.
        getLittle(bytes, position + 46, 0);
        record.name = std::string(bytes.substr(position + 46, nameLength));
        position += 46 + nameLength + record.centralExtraLength + record.commentLength;

        const std::size_t local = record.localOffset;
        if (getU32(bytes, local) != 0x04034b50) throw std::runtime_error("bad local header signature");
        const std::uint16_t localNameLength = getU16(bytes, local + 26);
        record.localExtraLength = getU16(bytes, local + 28);
        // Local fields sit two bytes earlier than their central counterparts, as only the central
        // header has a version-made-by field. The read at local + 28 has already shown that local
        // + 30 is a valid start for substr.
        record.localHeaderAgrees =
            getU16(bytes, local + 4) == record.versionNeeded && getU16(bytes, local + 6) == record.flags &&
            getU16(bytes, local + 8) == record.method && getU16(bytes, local + 10) == record.time &&
            getU16(bytes, local + 12) == record.date && getU32(bytes, local + 14) == record.crc &&
            getU32(bytes, local + 18) == record.compressedSize && getU32(bytes, local + 22) == record.size &&
            localNameLength == nameLength && bytes.substr(local + 30, localNameLength) == record.name;
        // Uses the local header's own name and extra lengths, which may differ from the central
        // ones.
        const std::size_t dataStart = local + 30 + localNameLength + record.localExtraLength;
        // Without this check substr would quietly return fewer bytes than the recorded compressed
        // size.
        getLittle(bytes, dataStart + record.compressedSize, 0);
        record.storedData = std::string(bytes.substr(dataStart, record.compressedSize));
        // Takes the maximum because directory order need not follow data order, as with a reversed
        // directory.
        listing.localHeadersEnd = std::max(listing.localHeadersEnd, dataStart + record.compressedSize);
        listing.records.push_back(record);
    }
    // The walk must finish both at the declared directory size and right at the end record,
    // leaving no gap. An archive with no entries passes with offset, size and end all 0.
    if (position != listing.directoryOffset + listing.directorySize || position != end)
        throw std::runtime_error("central directory size does not match its entries");
    return listing;
}

}
