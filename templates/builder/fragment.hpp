#pragma once

#include "engine/xml.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaline::templates {

// The builder's own vocabulary in the sources; nothing in it reaches a template.
inline constexpr std::string_view sourceNamespace = "urn:tessaline:template-source";

std::string readFile(const std::filesystem::path& file);

// Parses a source fragment: a sequence of elements written with the standard ODF prefixes and
// `t:`, which the builder declares so that the sources need not. The fragment's nodes are the
// children of the returned document's root. Errors name the file.
engine::XmlDocument parseFragment(const std::filesystem::path& file);

// Parses a whole XML file (the package parts); errors name the file.
engine::XmlDocument parseDocument(const std::filesystem::path& file);

}
