#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline::engine {

// Standard Base64 with padding and no line breaks.
std::string encodeBase64(std::string_view bytes);
// The decoded bytes, or nothing when `text` is not standard padded Base64.
std::optional<std::string> decodeBase64(std::string_view text);

}
