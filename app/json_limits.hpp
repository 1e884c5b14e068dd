#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace tessaline::app {

// Far deeper than any record the program writes. Walking, copying and freeing a JSON value
// recurse once per level, so deeper text is refused while it is read, before any walk.
constexpr int maxJsonDepth = 512;

// The largest JSON text read: a request body, the settings file, a record for the command line.
// Settings with a logo are the largest real ones.
constexpr std::size_t maxJsonBodyBytes = 32 * 1024 * 1024;

// Parses JSON text; text nested deeper than maxJsonDepth throws nlohmann's parse_error, as any
// malformed text does.
nlohmann::ordered_json parseJsonWithinLimits(std::string_view text);

}
