#include "engine/picture.hpp"

#include "engine/logo.hpp"
#include "engine/manifest.hpp"

#include <png.h>

#include <cstdint>
#include <vector>

namespace tessaline::engine {

namespace {

constexpr std::string_view pngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr std::string_view headerChunk("\0\0\0\x0DIHDR", 8);
// A PNG's sides as its header may state them (2^31 - 1); anything wider is a broken header.
constexpr std::uint32_t largestSide = 0x7FFFFFFF;
// Far beyond what a picture in a page-wide frame needs, and small enough to decode safely.
constexpr std::uint32_t largestPixelCount = 16 * 1024 * 1024;

// Decoded whole, as anything that shows the picture must: a header with nothing after it, or image
// data cut short, is no picture. Answers libpng's reason when it fails.
std::optional<std::string> decodingFailure(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        // One byte a pixel: the smallest buffer that makes libpng read every row.
        image.format = PNG_FORMAT_GRAY;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
    }
    std::string reason = image.message[0] ? image.message : "unreadable data";
    png_image_free(&image);
    return reason;
}

// Rounded up, so that a picture just over the limit never reads as the limit itself.
std::string kilobytes(std::size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

}

void addPictureEntry(EntryMap& entries, const Picture& picture) {
    entries.set(picture.path, picture.bytes);
    if (const std::string* manifest = entries.find(manifestPath))
        entries.set(manifestPath, addManifestFileEntry(*manifest, picture.path, picture.mediaType));
}

std::optional<std::string> pngProblem(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.size() > maxBytes)
        return "the picture is " + kilobytes(bytes.size()) + ", more than the " + kilobytes(maxBytes) + " allowed";
    if (!bytes.starts_with(pngSignature) || bytes.substr(pngSignature.size(), headerChunk.size()) != headerChunk)
        return std::string("the picture is not a PNG image");
    const std::optional<ImageSize> size = imageSize(bytes);
    if (!size || size->width == 0 || size->height == 0 || size->width > largestSide || size->height > largestSide ||
        std::uint64_t(size->width) * size->height > largestPixelCount)
        return std::string("the PNG image's dimensions are out of range");
    if (std::optional<std::string> failure = decodingFailure(bytes)) {
        if (failure->find("beyond end of data") != std::string::npos) return std::string("the PNG image is cut short");
        return "the PNG image is damaged (" + *failure + ")";
    }
    return std::nullopt;
}

}
