#include "templates/builder/zip_writer.hpp"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace tessaline::templates {

namespace {

constexpr std::uint32_t localSignature = 0x04034b50;
constexpr std::uint32_t centralSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint16_t version = 20;  // 2.0; as "made by": MS-DOS host
constexpr std::uint16_t utf8Names = 1u << 11;
constexpr std::uint16_t dosTime = 0;                                   // 00:00:00
constexpr std::uint16_t dosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;  // 2024-01-01

void putU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

std::string deflated(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start compression");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("compression failed");
    return out;
}

struct Header {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

void putCommonFields(std::string& out, const Header& header, const std::string& name) {
    putU16(out, version);
    putU16(out, header.flags);
    putU16(out, header.method);
    putU16(out, dosTime);
    putU16(out, dosDate);
    putU32(out, header.crc);
    putU32(out, header.compressedSize);
    putU32(out, header.size);
    putU16(out, static_cast<std::uint32_t>(name.size()));
    putU16(out, 0);  // no extra field
}

bool isAscii(const std::string& name) {
    for (char character : name)
        if (static_cast<unsigned char>(character) >= 0x80) return false;
    return true;
}

}

std::string zipPackage(const PackageEntries& entries) {
    std::string out;
    std::vector<Header> headers;
    for (const auto& [name, bytes] : entries) {
        const bool stored = name == "mimetype" || name.ends_with('/');
        const std::string compressed = stored ? std::string() : deflated(bytes);
        const std::string& data = stored ? bytes : compressed;
        Header header;
        header.flags = isAscii(name) ? 0 : utf8Names;
        header.method = stored ? 0 : 8;
        header.crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        header.compressedSize = static_cast<std::uint32_t>(data.size());
        header.size = static_cast<std::uint32_t>(bytes.size());
        header.offset = static_cast<std::uint32_t>(out.size());
        putU32(out, localSignature);
        putCommonFields(out, header, name);
        out += name;
        out += data;
        headers.push_back(header);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        putU32(out, centralSignature);
        putU16(out, version);
        putCommonFields(out, headers[index], entries[index].first);
        putU16(out, 0);  // comment length
        putU16(out, 0);  // disk number
        putU16(out, 0);  // internal attributes
        putU32(out, 0);  // external attributes
        putU32(out, headers[index].offset);
        out += entries[index].first;
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryOffset;
    putU32(out, endSignature);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, static_cast<std::uint32_t>(entries.size()));
    putU16(out, static_cast<std::uint32_t>(entries.size()));
    putU32(out, directorySize);
    putU32(out, directoryOffset);
    putU16(out, 0);  // no comment
    return out;
}

}
