#pragma once

#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <string>

namespace tessaline::templates {

using Parameters = std::map<std::string, std::string>;

// Replaces "${name}" in every text and attribute value below `root` (and in `root`'s own
// attributes) for each name in `parameters`; other "${...}" stay for an outer pass to fill.
void substituteParameters(xmlNode* root, const Parameters& parameters);

// Replaces, in document order until none is left, every
//   <t:use block="NAME" param="value" .../>  with the content of blocksFolder/NAME.xml, its
//       "${param}" filled from the attributes or the block's <t:param name=".." default=".."/>;
//   <t:repeat values="a b c" [name="value"]>…</t:repeat>  with one copy of its content per
//       value, "${value}" (or "${name}") filled.
// Unknown blocks, unknown or missing parameters and endless nesting fail with the place named.
void expandBlocks(xmlNode* root, const std::filesystem::path& blocksFolder);

}
