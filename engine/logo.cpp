#include "engine/logo.hpp"

#include "engine/picture.hpp"
#include "engine/xml.hpp"

namespace tessaline::engine {

namespace {

constexpr std::string_view nameHeadingPlaceholder = "{{PRACTICE_NAME_HEADING}}";

std::uint32_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < width; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

unsigned char byteAt(std::string_view bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageSize> jpegSize(std::string_view bytes) {
    std::size_t offset = 2;
    while (offset + 9 < bytes.size()) {
        if (byteAt(bytes, offset) != 0xFF) {
            ++offset;
            continue;
        }
        const unsigned char marker = byteAt(bytes, offset + 1);
        if (isStartOfFrame(marker)) return ImageSize{bigEndian(bytes, offset + 7, 2), bigEndian(bytes, offset + 5, 2)};
        offset += 2 + bigEndian(bytes, offset + 2, 2);
    }
    return std::nullopt;
}

// 2.6 × height ÷ width inches to four decimals, halves upward, in shortest form ("1.3in", "2in").
std::string frameHeight(ImageSize size) {
    const std::uint64_t tenThousandths =
        (std::uint64_t(52000) * size.height + size.width) / (std::uint64_t(2) * size.width);
    std::string text = std::to_string(tenThousandths / 10000);
    std::string fraction = std::to_string(10000 + tenThousandths % 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + "in";
}

void removeNode(xmlNode* node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

}

std::optional<ImageSize> imageSize(std::string_view bytes) {
    if (bytes.size() > 24 && bytes.substr(0, 4) == "\x89PNG")
        return ImageSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (bytes.size() > 4 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8) return jpegSize(bytes);
    return std::nullopt;
}

void applyLogo(xmlDoc* document, EntryMap& entries, const DocumentIdentity& identity) {
    xmlNode* frame = xpathFirst(document, "//draw:frame[@draw:name='Logo']");
    if (!identity.logo || identity.logo->bytes.empty()) {
        if (frame) removeNode(frame);
        return;
    }
    const Logo& logo = *identity.logo;
    const bool jpeg = logo.mime == "image/jpeg";
    const std::string mediaType = jpeg ? "image/jpeg" : "image/png";
    const std::string picturePath = jpeg ? "Pictures/userlogo.jpg" : "Pictures/userlogo.png";

    addPictureEntry(entries, {picturePath, logo.bytes, mediaType});

    if (frame) {
        if (xmlNode* image = xpathFirst(document, ".//draw:image", frame)) {
            setAttribute(image, "xlink", "href", picturePath);
            setAttribute(image, "draw", "mime-type", mediaType);
            removeAttribute(image, "loext", "mime-type");
        }
        if (const auto size = imageSize(logo.bytes); size && size->width > 0) {
            setAttribute(frame, "svg", "width", "2.6in");
            setAttribute(frame, "svg", "height", frameHeight(*size));
        }
    }

    for (xmlNode* paragraph : xpathAll(document, "//text:p")) {
        if (nodeText(paragraph).find(nameHeadingPlaceholder) != std::string::npos) {
            removeNode(paragraph);
            break;
        }
    }
}

}
