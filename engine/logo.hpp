#pragma once

#include "engine/identity.hpp"
#include "engine/package.hpp"

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessaline::engine {

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Pixel size from a PNG header or a JPEG start-of-frame marker; none for anything else.
std::optional<ImageSize> imageSize(std::string_view bytes);

// Puts the identity's logo into the Logo frame (picture entry, manifest entry, frame size) and drops
// the name heading it stands in for; without a logo the frame goes instead. Never fails.
void applyLogo(xmlDoc* document, EntryMap& entries, const DocumentIdentity& identity);

}
