#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whole-buffer raw DEFLATE and CRC-32 for package entries, one compressor and decompressor per thread.
namespace tessaline::engine {

std::uint32_t crc32Of(std::string_view bytes);

// PNG and JPEG pictures are compressed already; deflating them again only costs time.
bool isCompressedPicture(std::string_view bytes);

// Appends the raw DEFLATE stream of `bytes` to `out`: stored blocks for a compressed picture,
// level 6 otherwise.
void appendDeflated(std::string& out, std::string_view bytes);

// Inflates into exactly `size` bytes, or none when the stream decodes to anything else (the
// caller asks zlib why). `consumed` is how much of `compressed` the stream took.
struct Inflated {
    std::string bytes;
    std::size_t consumed = 0;
};
std::optional<Inflated> inflateExactly(std::string_view compressed, std::size_t size);

}
