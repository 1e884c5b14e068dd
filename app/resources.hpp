#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::app {

struct Resource {
    std::string bytes;        // decompressed
    std::string contentType;  // from the key's extension
};

// Looks a path ("/index.html", "/templates/crown_pred.ott") up in the embedded table.
std::optional<Resource> findResource(std::string_view path);

// A source of built-in resources: findResource in the program, fixtures in tests.
using ResourceLookup = std::function<std::optional<Resource>(std::string_view path)>;

}
