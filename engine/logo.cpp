/*
 * Puts the practice's logo into a document's XML tree and its package entries, or takes the logo's
 * place out when there is none. It finds the frame and the name heading by walking the tree,
 * points the frame's image at the added picture, and sizes the frame from the dimensions in the
 * picture's own header bytes. The logo and the name heading exclude each other: a logo removes the
 * heading paragraph, and without one the heading stays.
 */
#include "engine/logo.hpp"

#include "engine/picture.hpp"
#include "engine/xml.hpp"

namespace tessaline::engine {

namespace {

constexpr std::string_view nameHeadingPlaceholder = "{{PRACTICE_NAME_HEADING}}";

// The caller must make sure that `width` bytes exist at `offset`; nothing is checked here.
std::uint32_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < width; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

unsigned char byteAt(std::string_view bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

// The three markers left out share the range but carry tables or are reserved, so reading a size
// from them would give nonsense.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments from just after the two opening bytes until a frame header gives the size; no
// size when the data ends first.
std::optional<ImageSize> jpegSize(std::string_view bytes) {
    std::size_t offset = 2;
    // Keeps the furthest byte read below, at offset + 8, inside the data.
    while (offset + 9 < bytes.size()) {
        if (byteAt(bytes, offset) != 0xFF) {
            ++offset;
            continue;
        }
        const unsigned char marker = byteAt(bytes, offset + 1);
        // Height comes before width in a JPEG frame header, hence the swapped offsets.
        if (isStartOfFrame(marker)) return ImageSize{bigEndian(bytes, offset + 7, 2), bigEndian(bytes, offset + 5, 2)};
        // The stored length includes its own two bytes but not the marker's, so a length of 16
        // moves on by 18.
        offset += 2 + bigEndian(bytes, offset + 2, 2);
    }
    return std::nullopt;
}

// 2.6 × height ÷ width inches to four decimals, halves upward, in shortest form ("1.3in", "2in").
std::string frameHeight(ImageSize size) {
    // Width must not be 0. 52000 over 2 is 2.6 inches in ten-thousandths, and adding the width
    // before dividing by twice the width rounds halves up: 400 × 200 gives 13000, so "1.3in". 64
    // bits keep the product from overflowing.
    const std::uint64_t tenThousandths =
        (std::uint64_t(52000) * size.height + size.width) / (std::uint64_t(2) * size.width);
    std::string text = std::to_string(tenThousandths / 10000);
    // Adding 10000 and cutting the first digit keeps leading zeros: 500 becomes "0500", then "05".
    std::string fraction = std::to_string(10000 + tenThousandths % 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + "in";
}

// Unlinking must come first, as xmlFreeNode leaves the neighbours' pointers alone. The children
// are freed too, so no pointer into the subtree may be used afterwards.
void removeNode(xmlNode* node) {
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// Direct walks instead of XPath: generation looks for three elements in every document.
bool isNamed(const xmlNode* node, const std::string& namespaceUri, std::string_view localName) {
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           localName == reinterpret_cast<const char*>(node->name) &&
           namespaceUri == reinterpret_cast<const char*>(node->ns->href);
}

// The first element below `node` in document order that `matches`, or null.
template <typename Match>
xmlNode* firstElementBelow(xmlNode* node, const Match& matches) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (matches(child)) return child;
        if (xmlNode* found = firstElementBelow(child, matches)) return found;
    }
    return nullptr;
}

// Joins text at every depth, so a placeholder split over several spans is still found.
void appendCharacterData(const xmlNode* node, std::string& text) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
        else if (child->type == XML_ELEMENT_NODE)
            appendCharacterData(child, text);
    }
}

// The cast works because libxml2 gives documents and nodes the same leading fields, `children`
// among them.
xmlNode* logoFrame(xmlDoc* document) {
    static const std::string draw = odfNamespace("draw");
    return firstElementBelow(reinterpret_cast<xmlNode*>(document), [](const xmlNode* node) {
        return isNamed(node, draw, "frame") && attribute(node, "draw", "name") == "Logo";
    });
}

xmlNode* firstImageBelow(xmlNode* frame) {
    static const std::string draw = odfNamespace("draw");
    return firstElementBelow(frame, [](const xmlNode* node) { return isNamed(node, draw, "image"); });
}

xmlNode* nameHeadingParagraph(xmlDoc* document) {
    static const std::string text = odfNamespace("text");
    std::string content;
    return firstElementBelow(reinterpret_cast<xmlNode*>(document), [&](const xmlNode* node) {
        if (!isNamed(node, text, "p")) return false;
        content.clear();
        appendCharacterData(node, content);
        return content.find(nameHeadingPlaceholder) != std::string::npos;
    });
}

}

std::optional<ImageSize> imageSize(std::string_view bytes) {
    // The length check covers the width at bytes 16 to 19 and the height at 20 to 23.
    if (bytes.size() > 24 && bytes.substr(0, 4) == "\x89PNG")
        return ImageSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (bytes.size() > 4 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8) return jpegSize(bytes);
    return std::nullopt;
}

void applyLogo(xmlDoc* document, EntryMap& entries, const DocumentIdentity& identity) {
    xmlNode* frame = logoFrame(document);
    if (!identity.logo || identity.logo->bytes.empty()) {
        if (frame) removeNode(frame);
        return;
    }
    const Logo& logo = *identity.logo;
    const bool jpeg = logo.mime == "image/jpeg";
    const std::string mediaType = jpeg ? "image/jpeg" : "image/png";
    const std::string picturePath = jpeg ? "Pictures/userlogo.jpg" : "Pictures/userlogo.png";

    // Added even when the document has no logo frame.
    addPictureEntry(entries, {picturePath, logo.bytes, mediaType});

    if (frame) {
        if (xmlNode* image = firstImageBelow(frame)) {
            setAttribute(image, "xlink", "href", picturePath);
            setAttribute(image, "draw", "mime-type", mediaType);
            // Drops the older form of the attribute, which could otherwise still name the previous
            // picture's type.
            removeAttribute(image, "loext", "mime-type");
        }
        // A picture of unknown size or zero width keeps the frame's existing measurements; the
        // width check also prevents a division by zero.
        if (const auto size = imageSize(logo.bytes); size && size->width > 0) {
            setAttribute(frame, "svg", "width", "2.6in");
            setAttribute(frame, "svg", "height", frameHeight(*size));
        }
    }

    if (xmlNode* heading = nameHeadingParagraph(document)) removeNode(heading);
}

}
