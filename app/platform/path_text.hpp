#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaline::app {

// The one way text becomes a path and back. Text is UTF-8 everywhere in the program; a path made
// from a plain std::string would be read in the Windows code page there, so "Amélie.json" would
// not round-trip.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

// A file: URL of an absolute path ("file:///C:/Users/A%20B" on Windows), as other programs take it.
std::string fileUrl(const std::filesystem::path& path);

}
