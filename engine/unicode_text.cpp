/*
 * Converts between UTF-8 and code points, and trims white space from UTF-8 text. Decoding and
 * trimming both step through the bytes with decodeAt but treat a broken sequence differently:
 * decodeUtf8 drops it, trimWhitespace keeps it as content.
 */
#include "engine/unicode_text.hpp"

#include <utility>

namespace tessaline::engine {

namespace {

// The code point starting at `index` and its length in bytes; length 0 for a broken sequence.
std::pair<char32_t, size_t> decodeAt(std::string_view text, size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // in this place matches no case and gives 0.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || index + length > text.size()) return {0, 0};
    // Keeps the lead's payload bits; each further byte adds six. C3 A9 starts as 3 and becomes (3
    // << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t offset = 1; offset < length; ++offset) {
        const auto next = static_cast<unsigned char>(text[index + offset]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string decoded;
    decoded.reserve(text.size());
    size_t index = 0;
    while (index < text.size()) {
        const auto [code, length] = decodeAt(text, index);
        if (length == 0) {
            // One byte only, so a valid character right after a broken lead is still found.
            ++index;
            continue;
        }
        decoded.push_back(code);
        index += length;
    }
    return decoded;
}

// Picks the shortest form by range. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 |
// 0x2C, that is E2 82 AC. Values are not checked for being valid code points.
std::string encodeUtf8(std::u32string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char32_t code : text) {
        if (code < 0x80) {
            encoded.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            encoded.push_back(static_cast<char>(0xC0 | (code >> 6)));
            encoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            encoded.push_back(static_cast<char>(0xE0 | (code >> 12)));
            encoded.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            encoded.push_back(static_cast<char>(0xF0 | (code >> 18)));
            encoded.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            encoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return encoded;
}

// Includes the no-break spaces and U+FEFF, the byte order mark.
bool isWhiteSpace(char32_t character) {
    return (character >= 0x09 && character <= 0x0D) || character == 0x20 || character == 0xA0 || character == 0x1680 ||
           (character >= 0x2000 && character <= 0x200A) || character == 0x2028 || character == 0x2029 ||
           character == 0x202F || character == 0x205F || character == 0x3000 || character == 0xFEFF;
}

// Notes where the first content starts and where the last one ends: " a b " gives 1 and 4, so the
// inner space stays. Text of white space alone gives an empty string.
std::string trimWhitespace(std::string_view text) {
    size_t begin = std::string_view::npos;
    size_t end = 0;
    size_t index = 0;
    while (index < text.size()) {
        const auto [code, length] = decodeAt(text, index);
        const size_t step = length == 0 ? 1 : length;
        if (length == 0 || !isWhiteSpace(code)) {
            if (begin == std::string_view::npos) begin = index;
            end = index + step;
        }
        index += step;
    }
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin, end - begin));
}

}
