#pragma once

#include "engine/identity.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::engine {

// Placeholder text → replacement, applied in this order.
using PlaceholderMap = std::vector<std::pair<std::string, std::string>>;

// The five content.xml placeholders with the identity's texts, made safe for XML and escaped.
PlaceholderMap identityPlaceholders(const DocumentIdentity& identity);
// The one styles.xml placeholder: the page footer line.
PlaceholderMap footerPlaceholders(const DocumentIdentity& identity);

// Whether a reader of the markup sees the key, even where spans or bookmarks cut it in pieces.
bool holdsPlaceholder(std::string_view markup, std::string_view key);

// Every occurrence of each key in text and attribute values (never in comments, processing
// instructions, CDATA sections or a DOCTYPE), key by key in map order; replaced text is not searched again for the
// same key, but later keys do see it. A key that spans or bookmarks cut in pieces (as an office
// suite leaves it after an edit nearby) counts too: it is replaced where it begins.
std::string substitutePlaceholders(std::string text, const PlaceholderMap& placeholders);
// The same in place; `spare` is memory to write into, kept for the next call.
void substitutePlaceholders(std::string& text, const PlaceholderMap& placeholders, std::string& spare);

}
