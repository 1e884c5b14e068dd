/*
 * Writes pictures as PNG byte strings, using zlib for compression and checksums. encodePng puts a
 * filter byte before each pixel row, compresses the rows as one block and wraps header, data and
 * end mark with putChunk. logoPlaceholderPng paints its pixels in memory and passes them through
 * the same encoder.
 */
#include "templates/builder/png.hpp"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace tessaline::templates {

namespace {

// PNG stores numbers with the highest byte first: 300 is written as 00 00 01 2C.
void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, whereas the checksum covers the type and the data. An empty
// chunk such as IEND therefore still has a checksum.
void putChunk(std::string& out, std::string_view type, const std::string& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    out += typed;
    putU32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // The copy loop below reads height × rowBytes bytes unchecked, so a buffer of another size
    // must be refused first. For 300 × 84 pixels that is 900 × 84 = 75600 bytes.
    if (rgb.size() != rowBytes * height) throw std::runtime_error("picture size does not match its pixels");
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0';  // filter: none
        rows.append(reinterpret_cast<const char*>(rgb.data()) + y * rowBytes, rowBytes);
    }
    // compressBound gives the largest possible result. compress2 then replaces `size` with the
    // real length, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress a picture");
    compressed.resize(size);

    std::string header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // The list form keeps the zero bytes, which would end a plain string literal.
    header += std::string{8, 2, 0, 0, 0};  // 8-bit RGB, deflate, adaptive filtering, no interlace

    std::string out = "\x89PNG\r\n\x1a\n";
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", compressed);
    putChunk(out, "IEND", "");
    return out;
}

std::string logoPlaceholderPng() {
    constexpr int width = 300;
    constexpr int height = 84;  // the frame's 3 in × 0.844 in
    // Starts all white, so only the one-pixel border has to be painted.
    std::vector<std::uint8_t> rgb(width * height * 3, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                for (int channel = 0; channel < 3; ++channel) rgb[(y * width + x) * 3 + channel] = 0xDD;
    return encodePng(width, height, rgb);
}

}
