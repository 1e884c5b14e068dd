#pragma once

#include <string>
#include <string_view>

namespace tessaline::engine {

// Code points of UTF-8 text; a broken sequence is skipped byte by byte.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// The white space that trimming and blank-line splitting recognise: ASCII and the Unicode spaces.
bool isWhiteSpace(char32_t character);
std::string trimWhitespace(std::string_view text);

}
