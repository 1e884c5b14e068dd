#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::fuzz {

// One fuzz input: [selector][u16 length][engine data JSON][u16 length][logo bytes][template bytes...].
// The selector's low two bits pick the logo's media type (none, PNG, JPEG, GIF); the rest pick the
// form whose fill runs (one past the last form: a fill that changes nothing).
struct FuzzCase {
    std::uint8_t selector = 0;
    std::string engineData;
    std::string logo;
    std::string templateBytes;
};

inline std::string_view takeBytes(std::string_view& input, std::size_t count) {
    const std::string_view taken = input.substr(0, count);
    input.remove_prefix(taken.size());
    return taken;
}

inline std::size_t takeLength(std::string_view& input) {
    const std::string_view bytes = takeBytes(input, 2);
    std::size_t length = 0;
    for (std::size_t index = 0; index < bytes.size(); ++index)
        length |= std::size_t(static_cast<unsigned char>(bytes[index])) << (8 * index);
    return length;
}

inline FuzzCase splitFuzzInput(std::string_view input) {
    FuzzCase fuzzCase;
    const std::string_view selector = takeBytes(input, 1);
    fuzzCase.selector = selector.empty() ? 0 : static_cast<std::uint8_t>(selector[0]);
    fuzzCase.engineData = std::string(takeBytes(input, takeLength(input)));
    fuzzCase.logo = std::string(takeBytes(input, takeLength(input)));
    fuzzCase.templateBytes = std::string(input);
    return fuzzCase;
}

inline std::string joinFuzzInput(const FuzzCase& fuzzCase) {
    const auto length = [](std::size_t size) {
        return std::string{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF)};
    };
    return std::string(1, static_cast<char>(fuzzCase.selector)) + length(fuzzCase.engineData.size()) +
           fuzzCase.engineData.substr(0, 0xFFFF) + length(fuzzCase.logo.size()) + fuzzCase.logo.substr(0, 0xFFFF) +
           fuzzCase.templateBytes;
}

}
