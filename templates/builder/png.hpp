#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaline::templates {

// An 8-bit RGB PNG of `rgb` (rows top to bottom, three bytes a pixel).
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// The picture a template's Logo frame shows until a practice logo replaces it: white, with a
// faint outline marking where the logo goes.
std::string logoPlaceholderPng();

}
