/*
 * Runs pngProblem over byte strings and compares its answer with the exact message expected, or
 * with no value where the picture is accepted. The cases are whole pictures, bytes of other kinds
 * and PNGs spoilt in one way, so a message can be traced to one kind of input.
 */
#include "engine/picture.hpp"
#include "tests/engine/odf_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using testing::jpegHeader;
using testing::png;
using testing::pngHeader;

struct PngCase {
    std::string name;
    std::string bytes;
    std::optional<std::string> problem;
};

TEST(PngProblem, AcceptsOnlyPngsOfSaneSizeWithinTheLimit) {
    // Sizes in the message round up: 1025 bytes against 1024 read as 2 KB.
    constexpr std::size_t limit = 1024;
    const std::string notPng = "the picture is not a PNG image";
    const std::string outOfRange = "the PNG image's dimensions are out of range";
    const std::string whole = png(300, 100);
    std::string damaged = whole;
    // A PNG ends with the 12-byte IEND chunk, and before it comes the 4-byte CRC of the image data
    // chunk, so 20 bytes from the end lies in the zlib checksum that closes the image data.
    damaged[damaged.size() - 20] ^= 0x55;
    const std::vector<PngCase> cases = {
        {"png", whole, std::nullopt},
        {"png exactly at the limit", whole + std::string(limit - whole.size(), '\0'), std::nullopt},
        {"png a byte over the limit", whole + std::string(limit - whole.size() + 1, '\0'),
         "the picture is 2 KB, more than the 1 KB allowed"},
        {"header only", whole.substr(0, 33), "the PNG image is cut short"},
        {"cut inside its image data", whole.substr(0, whole.size() - 30), "the PNG image is cut short"},
        {"image data damaged", damaged, "the PNG image is damaged (IDAT: incorrect data check)"},
        {"jpeg", jpegHeader(300, 100), notPng},
        {"text", "a signature", notPng},
        {"empty", "", notPng},
        {"png without its header chunk", pngHeader(300, 100).replace(12, 4, "IDAT"), notPng},
        {"png cut inside its header", pngHeader(300, 100).substr(0, 20), outOfRange},
        {"no width", pngHeader(0, 100), outOfRange},
        {"no height", pngHeader(300, 0), outOfRange},
        {"side past 2^31", pngHeader(0x80000000, 1), outOfRange},
        {"more pixels than any signature", pngHeader(5000, 5000), outOfRange},
    };
    for (const PngCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(pngProblem(testCase.bytes, limit), testCase.problem);
    }
}

}
}
