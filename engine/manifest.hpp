#pragma once

#include <string>
#include <string_view>

namespace tessaline::engine {

inline constexpr std::string_view manifestPath = "META-INF/manifest.xml";

// The manifest is edited as text so that everything the template wrote stays byte for byte.

// Gives the root entry ("/") the media type, adding the attribute when the entry lacks it.
std::string setRootMediaType(std::string_view manifest, std::string_view mediaType);

// Inserts a file entry before the closing root tag, unless the text already names the path.
std::string addManifestFileEntry(std::string_view manifest, std::string_view path, std::string_view mediaType);

}
