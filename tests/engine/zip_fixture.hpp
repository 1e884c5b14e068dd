#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine::testing {

// One entry of a hand-built archive; every recorded field can be made to lie.
struct ZipEntry {
    std::string name{};  // bytes exactly as recorded
    std::string data{};  // uncompressed content
    std::uint16_t method = 8;
    std::uint16_t flags = 0;
    std::optional<std::string> compressed{};  // recorded data instead of deflating `data`
    std::optional<std::uint64_t> recordedSize{};
    std::optional<std::uint64_t> recordedCompressedSize{};
    std::optional<std::uint64_t> recordedOffset{};
    std::optional<std::uint16_t> recordedNameLength{};  // central header only
    bool zip64Extra = false;  // sizes and offset in a ZIP64 extra field, central fields saturated
};

struct ZipLayout {
    bool zip64End = false;  // ZIP64 end record and locator; the classic end record saturated
    std::optional<std::uint64_t> entryCount{};
    std::optional<std::uint64_t> directoryOffset{};
    std::string comment{};
    std::string trailing{};         // bytes after the end record
    bool reverseDirectory = false;  // central directory in the opposite order of the data
};

std::string buildZip(const std::vector<ZipEntry>& entries, const ZipLayout& layout = {});
std::string rawDeflate(std::string_view bytes, int level = 6);
std::string rawInflate(std::string_view bytes);
std::uint32_t crc32Of(std::string_view bytes);

// What an archive records, read independently of the engine's reader.
struct ZipRecord {
    std::string name;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t localExtraLength = 0;
    std::uint16_t centralExtraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskNumber = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localOffset = 0;
    bool localHeaderAgrees = false;  // local header repeats version, flags, method, stamp, CRC, sizes, name
    std::string storedData;          // the data as recorded (compressed for method 8)
};

struct ZipListing {
    std::vector<ZipRecord> records;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t entriesTotal = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentLength = 0;
    bool endRecordLast = false;  // the end record closes the archive
    bool hasZip64Records = false;
    std::size_t localHeadersEnd = 0;  // where the last local entry's data ends
};

// Expects a classic archive without comment; throws std::runtime_error where it is not one.
ZipListing inspectZip(std::string_view bytes);

}
