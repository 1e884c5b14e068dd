#pragma once

#include "engine/package.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::engine {

// A picture that goes into the package beside the content: its path there, bytes and media type.
struct Picture {
    std::string path;
    std::string bytes;
    std::string mediaType;
};

// Puts the picture's bytes into the package and lists them in the manifest.
void addPictureEntry(EntryMap& entries, const Picture& picture);

// Why the bytes are not a PNG a document can carry (not a PNG, larger than `maxBytes`, dimensions
// out of range, or not decoded whole by libpng: cut short, damaged); nothing when they are.
std::optional<std::string> pngProblem(std::string_view bytes, std::size_t maxBytes);

}
