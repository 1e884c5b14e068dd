/*
 * Converts between bytes and padded Base64 text. Both directions work on groups of 24 bits, three
 * bytes against four characters, and share one alphabet, from which the decoding table is derived
 * at compile time.
 */
#include "engine/base64.hpp"

#include <array>
#include <cstdint>

namespace tessaline::engine {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> decodingTable() {
    std::array<int8_t, 256> table{};
    // Characters outside the alphabet, "=" among them, keep -1, which the decoder takes as a
    // refusal.
    table.fill(-1);
    for (size_t index = 0; index < alphabet.size(); ++index) {
        table[static_cast<unsigned char>(alphabet[index])] = static_cast<int8_t>(index);
    }
    return table;
}

constexpr auto sextets = decodingTable();

}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu". The unsigned
        // casts keep bytes above 127 from spreading sign bits over the group.
        uint32_t group = static_cast<unsigned char>(bytes[index]) << 16 |
                         static_cast<unsigned char>(bytes[index + 1]) << 8 |
                         static_cast<unsigned char>(bytes[index + 2]);
        text += alphabet[group >> 18];
        text += alphabet[(group >> 12) & 63];
        text += alphabet[(group >> 6) & 63];
        text += alphabet[group & 63];
    }
    size_t rest = bytes.size() - index;
    // One byte left over gives two characters and two signs, "M" as "TQ=="; two bytes give three
    // and one, "Ma" as "TWE=".
    if (rest > 0) {
        uint32_t group = static_cast<unsigned char>(bytes[index]) << 16;
        if (rest == 2) {
            group |= static_cast<unsigned char>(bytes[index + 1]) << 8;
        }
        text += alphabet[group >> 18];
        text += alphabet[(group >> 12) & 63];
        text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    // Empty text passes this test and decodes to an empty string.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // Looking two characters back is within bounds, since text that is not empty has at least
        // four characters here.
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t index = 0; index < text.size(); index += 4) {
        bool last = index + 4 == text.size();
        uint32_t group = 0;
        for (size_t offset = 0; offset < 4; ++offset) {
            char character = text[index + offset];
            // Padding counts solely at the end of the last group. In "TWE=" offset 3 is padded and
            // adds six zero bits; an equals sign elsewhere finds -1 in the table and the text is
            // refused.
            bool padded = last && offset >= 4 - padding;
            int8_t value = padded ? 0 : sextets[static_cast<unsigned char>(character)];
            if (value < 0 || (padded && character != '=')) {
                return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        bytes += static_cast<char>(group >> 16);
        // Padding says how many of the group's three bytes to drop: with two signs the first byte
        // alone is kept, with one sign the first two.
        if (!last || padding < 2) {
            bytes += static_cast<char>((group >> 8) & 0xFF);
        }
        if (!last || padding < 1) {
            bytes += static_cast<char>(group & 0xFF);
        }
    }
    return bytes;
}

}
