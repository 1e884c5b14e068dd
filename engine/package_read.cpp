/*
 * Unpacks a ZIP archive held in memory into an EntryMap. The end record is found from the back and
 * gives the place and count of the central headers. Each header is then read in turn, its name
 * checked, its data located through the local header, and its size charged against the totals
 * before anything is inflated. Sizes and the CRC come from the central header. Reads go through
 * one bounds-checked reader, so a wrong offset or length ends in an exception.
 */
#include "engine/deflate.hpp"
#include "engine/error.hpp"
#include "engine/package.hpp"
#include "engine/zip_format.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace tessaline::engine {

namespace {

// The end record must start within this many bytes of the end (its size plus the longest comment, and one).
constexpr std::size_t endSearchReach = 65558;
constexpr std::uint16_t zip64ExtraId = 0x0001;
// DEFLATE cannot expand a byte into more than about 1032, so honest entries never inflate beyond
// this many times the package size, however their sizes are recorded or their data shared.
constexpr std::uint64_t deflateExpansionLimit = 1032;
// Fixed slack added to the product, this one for a single entry and the next for the whole
// package. An entry with 100 compressed bytes may record up to 100 * 1032 + 1024 = 104224 bytes.
constexpr std::uint64_t expansionAllowance = 1024;
constexpr std::uint64_t outputAllowance = 1u << 20;

[[noreturn]] void invalidZip() { throw EngineError("invalid zip data"); }

// Bounds-checked little-endian reads; anything outside the bytes is invalid zip data.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    // Compares by subtraction, because offset + length could wrap around in 64 bits. With offset
    // 10 and length 2^64 - 5 the sum would be 5 and seem to fit.
    bool fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    // Puts the lowest byte first, so the bytes 34 12 give 0x1234. The width may be at most 8. The
    // cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher
    // bits.
    std::uint64_t read(std::uint64_t offset, std::size_t width) const {
        if (!fits(offset, width)) invalidZip();
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < width; ++index)
            value |= std::uint64_t(static_cast<unsigned char>(bytes_[offset + index])) << (8 * index);
        return value;
    }
    std::uint16_t u16(std::uint64_t offset) const { return static_cast<std::uint16_t>(read(offset, 2)); }
    std::uint32_t u32(std::uint64_t offset) const { return static_cast<std::uint32_t>(read(offset, 4)); }
    std::uint64_t u64(std::uint64_t offset) const { return read(offset, 8); }

    // The view points into the package bytes and copies nothing, so it lasts as long as they do.
    std::string_view slice(std::uint64_t offset, std::uint64_t length) const {
        if (!fits(offset, length)) invalidZip();
        return bytes_.substr(offset, length);
    }

private:
    std::string_view bytes_;
};

struct Directory {
    std::uint64_t entryCount = 0;
    std::uint64_t offset = 0;
};

// Finds the end record by its signature, going backwards because a comment of unknown length may
// follow it. The match nearest the end wins.
Directory locateDirectory(const ByteReader& reader) {
    if (reader.size() < zip::endRecordSize) invalidZip();
    const std::size_t last = reader.size() - zip::endRecordSize;
    const std::size_t first = reader.size() > endSearchReach ? reader.size() - endSearchReach : 0;
    // Compares before it decrements, so the positions run from last down to first without wrapping
    // below zero. For a package of exactly 22 bytes, position starts at 1, becomes 0 for the one
    // pass, and the loop ends.
    for (std::size_t position = last + 1; position-- > first;) {
        if (reader.u32(position) != zip::endSignature) continue;
        Directory directory{reader.u16(position + 10), reader.u32(position + 16)};
        // A ZIP64 locator sits directly before the end record and holds the offset of the ZIP64
        // end record, whose 64-bit count and offset replace the short ones. If the locator does
        // not lead to such a record, the short values stand.
        if (position >= zip::zip64LocatorSize &&
            reader.u32(position - zip::zip64LocatorSize) == zip::zip64LocatorSignature) {
            const std::uint64_t zip64End = reader.u64(position - zip::zip64LocatorSize + 8);
            if (reader.fits(zip64End, zip::zip64EndSize) && reader.u32(zip64End) == zip::zip64EndSignature) {
                directory.entryCount = reader.u64(zip64End + 32);
                directory.offset = reader.u64(zip64End + 48);
            }
        }
        return directory;
    }
    invalidZip();
}

// Splits the code into groups of six bits from the right, with the rest in the lead byte. U+FFFD
// becomes EF BF BD. The code must be at most 0x10FFFF.
void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A Latin-1 byte is its own code point and takes at most two bytes in UTF-8, hence the doubled
// reserve. Without the cast to unsigned char, E9 could turn into a huge code instead of U+00E9.
std::string latin1ToUtf8(std::string_view name) {
    std::string text;
    text.reserve(name.size() * 2);
    for (char byte : name) appendUtf8(text, static_cast<unsigned char>(byte));
    return text;
}

// Broken sequences in a name flagged as UTF-8 become U+FFFD, so every name we write is valid UTF-8.
std::string repairUtf8(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    std::size_t index = 0;
    while (index < name.size()) {
        const auto lead = static_cast<unsigned char>(name[index]);
        // The high bits of the lead byte give the length of the sequence. Zero marks a byte that
        // cannot start one, such as a continuation byte.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The lead byte gives its low bits and each following byte six more. For E2 82 AC the code
        // goes 0x2, 0x82, 0x20AC.
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && index + length <= name.size();
        for (std::size_t offset = 1; valid && offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(name[index + offset]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            // Well-formed bits are not enough: a code written longer than needed, a surrogate or a
            // value above 0x10FFFF is broken too. C0 80 decodes to 0, which is below 0x80, and is
            // refused.
            const bool overlong =
                (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
            valid = !overlong && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (valid) {
            text.append(name.substr(index, length));
            index += length;
        } else {
            appendUtf8(text, 0xFFFD);
            // Steps over a single byte, so that a good character right after a broken lead byte
            // survives. C3 28 becomes U+FFFD followed by "(".
            ++index;
        }
    }
    return text;
}

// zlib's many data errors, told in the four words the form page shows.
[[noreturn]] void throwInflateError(const char* zlibMessage) {
    // zlib may leave the message null, which then falls through to the last error.
    const std::string_view message = zlibMessage ? zlibMessage : "";
    if (message == "invalid block type") throw EngineError("invalid block type");
    if (message.find("distance") != std::string_view::npos) throw EngineError("invalid distance");
    throw EngineError("invalid length/literal");
}

// Owns one zlib stream for raw DEFLATE data. It cannot be copied, because the destructor frees the
// state behind the stream and two copies would free it twice.
class Inflater {
public:
    Inflater() {
        // Negative window bits tell zlib to expect raw DEFLATE without a zlib header or checksum,
        // which is how ZIP stores it.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw EngineError("out of memory");
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Exactly `size` bytes or an error: a stream that ends early or runs on past it is refused.
    std::string inflate(std::string_view compressed, std::uint64_t size) {
        // zlib counts its input in a uInt, and the whole input is handed over at once.
        if (compressed.size() > std::numeric_limits<uInt>::max()) invalidZip();
        // No data at all passes for an empty entry, although a real DEFLATE stream has at least an
        // end marker.
        if (compressed.empty()) {
            if (size != 0) throw EngineError("unexpected EOF");
            return {};
        }
        inflateReset(&stream_);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        stream_.avail_in = static_cast<uInt>(compressed.size());
        // DEFLATE cannot produce more than this from the recorded data, so a larger recorded size is a lie
        // and the allocation below stays within a fixed multiple of the package.
        if (size > std::uint64_t(compressed.size()) * deflateExpansionLimit + expansionAllowance) invalidZip();
        std::string output(static_cast<std::size_t>(size), '\0');
        std::size_t produced = 0;
        std::array<char, 1> probe{};
        while (true) {
            // Once the output is full, zlib still has to reach the end marker, so it gets a
            // one-byte probe to write to. A byte landing there means the stream holds more than
            // the recorded size. With size 0 the probe is used from the first pass.
            const bool full = produced == output.size();
            char* target = full ? probe.data() : output.data() + produced;
            const std::size_t room =
                full ? probe.size() : std::min<std::size_t>(output.size() - produced, std::numeric_limits<uInt>::max());
            stream_.next_out = reinterpret_cast<Bytef*>(target);
            stream_.avail_out = static_cast<uInt>(room);
            const int status = ::inflate(&stream_, Z_NO_FLUSH);
            const std::size_t written = room - stream_.avail_out;
            if (full && written > 0) invalidZip();
            produced += full ? 0 : written;
            if (status == Z_STREAM_END) break;
            if (status == Z_DATA_ERROR) throwInflateError(stream_.msg);
            if (status == Z_MEM_ERROR) throw EngineError("out of memory");
            // zlib could make no progress. There was room to write, so the input ran out before
            // the end marker.
            if (status == Z_BUF_ERROR) throw EngineError("unexpected EOF");
            if (status != Z_OK) invalidZip();
        }
        // The stream ended properly but gave fewer bytes than recorded.
        if (produced != size) invalidZip();
        return output;
    }

private:
    z_stream stream_{};
};

// What the central header tells about one entry, with the name already in UTF-8 and the ZIP64
// values filled in. next is the offset of the following central header.
struct CentralEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint64_t next = 0;
};

// Sizes and offset saturated in the central header live in the ZIP64 extra field, in this order.
void applyZip64Extra(const ByteReader& reader, std::uint64_t extra, std::uint64_t extraLength, CentralEntry& entry) {
    std::uint64_t position = extra;
    const std::uint64_t end = extra + extraLength;
    // Walks the blocks of the extra field, each a 2-byte id, a 2-byte length and its data. Fewer
    // than 4 bytes left over are ignored.
    while (position + 4 <= end) {
        const std::uint16_t id = reader.u16(position);
        const std::uint16_t length = reader.u16(position + 2);
        const std::uint64_t data = position + 4;
        if (data + length > end) invalidZip();
        if (id == zip64ExtraId) {
            std::uint64_t field = data;
            for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.localOffset}) {
                // A field takes up 8 bytes in the block just when its 32-bit value is saturated.
                // If localOffset alone is 0xFFFFFFFF, the first 8 bytes are the offset and not the
                // size.
                if (*value != 0xFFFFFFFFu) continue;
                if (field + 8 > data + length) invalidZip();
                *value = reader.u64(field);
                field += 8;
            }
            return;
        }
        position = data + length;
    }
}

CentralEntry readCentralEntry(const ByteReader& reader, std::uint64_t offset) {
    if (reader.u32(offset) != zip::centralSignature) invalidZip();
    const std::uint16_t flags = reader.u16(offset + 8);
    CentralEntry entry;
    entry.method = reader.u16(offset + 10);
    entry.crc = reader.u32(offset + 16);
    entry.compressedSize = reader.u32(offset + 20);
    entry.size = reader.u32(offset + 24);
    const std::uint16_t nameLength = reader.u16(offset + 28);
    const std::uint16_t extraLength = reader.u16(offset + 30);
    const std::uint16_t commentLength = reader.u16(offset + 32);
    entry.localOffset = reader.u32(offset + 42);
    const std::string_view rawName = reader.slice(offset + zip::centralHeaderSize, nameLength);
    entry.name = (flags & zip::utf8NameFlag) ? repairUtf8(rawName) : latin1ToUtf8(rawName);
    const std::uint64_t extra = offset + zip::centralHeaderSize + nameLength;
    // Called for its bounds check alone: extra field and comment must lie within the package
    // before the extra field is walked and next is derived from them.
    reader.slice(extra, std::uint64_t(extraLength) + commentLength);
    applyZip64Extra(reader, extra, extraLength, entry);
    entry.next = extra + extraLength + commentLength;
    return entry;
}

// Skips the local header to reach the compressed bytes. The name and extra lengths are read again
// here because the local extra field may differ in length from the central one, while the
// compressed size is taken from the central header, since the local one may be zero when a data
// descriptor follows.
std::string_view entryData(const ByteReader& reader, const CentralEntry& entry) {
    if (reader.u32(entry.localOffset) != zip::localSignature) invalidZip();
    const std::uint16_t nameLength = reader.u16(entry.localOffset + 26);
    const std::uint16_t extraLength = reader.u16(entry.localOffset + 28);
    return reader.slice(entry.localOffset + zip::localHeaderSize + nameLength + extraLength, entry.compressedSize);
}

// A name that could reach outside the package where its entries are written out.
bool isUnsafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
    // Compares whole path segments, so "a/../b" is caught and "a..b" passes. When no slash is
    // left, end is the size of the name and start goes one past it, which ends the loop.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// libdeflate decodes what it can; zlib is asked only to tell what is wrong with the rest.
void addDeflatedEntry(EntryMap& entries, const CentralEntry& entry, std::string_view data) {
    // Checked before inflateExactly is asked for entry.size bytes. An implausible size goes to the
    // Inflater, which refuses it with the matching error.
    const bool plausible =
        !data.empty() && entry.size <= std::uint64_t(data.size()) * deflateExpansionLimit + expansionAllowance;
    std::optional<Inflated> inflated = plausible ? inflateExactly(data, entry.size) : std::nullopt;
    if (!inflated) {
        // Anything the Inflater does accept is stored without a packed form, so it is compressed
        // anew when written.
        Inflater inflater;
        entries.set(entry.name, inflater.inflate(data, entry.size));
        return;
    }
    // Copied into a new package, the data must be exactly the stream and the CRC true to its bytes.
    if (inflated->consumed != data.size() || crc32Of(inflated->bytes) != entry.crc) {
        entries.set(entry.name, std::move(inflated->bytes));
        return;
    }
    entries.setPacked(entry.name, std::move(inflated->bytes),
                      std::make_shared<const PackedEntry>(PackedEntry{entry.crc, std::string(data)}));
}

// Whole megabytes of 2^20 bytes, rounded down: the default limit of 2^30 reads "1024 MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}

EntryMap readPackage(std::string_view bytes, const PackageLimits& limits) {
    const ByteReader reader(bytes);
    const Directory directory = locateDirectory(reader);
    // A count beyond what the bytes could hold is a lie, told below as invalid zip data.
    if (directory.entryCount > limits.entries && directory.entryCount <= reader.size() / zip::centralHeaderSize)
        throw EngineError("the package holds more than " + std::to_string(limits.entries) + " entries, the limit");
    const std::uint64_t outputLimit = std::uint64_t(bytes.size()) * deflateExpansionLimit + outputAllowance;
    std::uint64_t outputTotal = 0;
    // Entries may share their data, so the sum of what they unpack is bounded, not each one alone.
    const auto account = [&](std::uint64_t size) {
        // The total never passes either limit, so the subtractions cannot wrap. The limit tied to
        // the package size comes first, so a sum no such package could hold is told as invalid
        // data and not as too large.
        if (size > outputLimit - outputTotal) invalidZip();
        if (size > limits.contentBytes - outputTotal)
            throw EngineError("the package unpacks to more than " + megabytes(limits.contentBytes) + ", the limit");
        outputTotal += size;
    };
    EntryMap entries;
    std::uint64_t offset = directory.offset;
    // Every central header takes at least 46 bytes of the input, so a false count runs out of bytes.
    for (std::uint64_t index = 0; index < directory.entryCount; ++index) {
        const CentralEntry entry = readCentralEntry(reader, offset);
        offset = entry.next;
        if (isUnsafeEntryName(entry.name)) throw EngineError("entry name " + entry.name + " is not allowed");
        // The map would replace the earlier entry without a word. The converted names are
        // compared, so two names that differ just in broken bytes can also count as the same.
        if (entries.contains(entry.name)) throw EngineError("entry name " + entry.name + " appears twice");
        const std::string_view data = entryData(reader, entry);
        if (entry.method == zip::storedMethod) {
            // A stored entry is charged and copied by the length of its data; its recorded
            // uncompressed size is not used.
            account(data.size());
            entries.set(entry.name, std::string(data));
        } else if (entry.method == zip::deflatedMethod) {
            account(entry.size);
            addDeflatedEntry(entries, entry, data);
        } else {
            throw EngineError("unknown compression type " + std::to_string(entry.method));
        }
    }
    return entries;
}

}
