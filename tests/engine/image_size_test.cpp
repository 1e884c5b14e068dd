/*
 * Passes hand-made image headers to imageSize and checks the width and height it reads, or that it
 * gives no size for bytes that are cut short, hold no frame or belong to another format.
 */
#include "engine/logo.hpp"
#include "tests/engine/odf_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using testing::jpegHeader;
using testing::pngHeader;

struct SizeCase {
    std::string name;
    std::string bytes;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> expected;
};

TEST(ImageSize, ReadsPngAndJpegHeaders) {
    const std::string png = pngHeader(800, 200);
    // A JPEG whose only segment before the frame is a Huffman table (0xC4), which is not a frame marker.
    std::string huffmanFirst = jpegHeader(640, 480);
    // Overwrites only the marker after the two-byte start of image and leaves the segment's length
    // valid, so the reader can step over it. 0xC4 lies among the frame markers 0xC0 to 0xCF, so a
    // plain range check would take it for a frame.
    huffmanFirst.replace(2, 2, std::string("\xFF\xC4", 2));
    // A PNG's width and height end at byte 24, yet 24 bytes must give no size and 25 must. The
    // overlong JPEG segment claims 0xFFFF bytes where 20 follow.
    const std::vector<SizeCase> cases = {
        {"png", png, std::pair{800u, 200u}},
        {"png of 4 billion pixels", pngHeader(0xFFFFFFFF, 1), std::pair{0xFFFFFFFFu, 1u}},
        {"png cut to 24 bytes", png.substr(0, 24), std::nullopt},
        {"png cut to 25 bytes", png.substr(0, 25), std::pair{800u, 200u}},
        {"jpeg baseline after APP0", jpegHeader(1000, 500), std::pair{1000u, 500u}},
        {"jpeg progressive", jpegHeader(30, 20, 0xC2), std::pair{30u, 20u}},
        {"jpeg Huffman table skipped", huffmanFirst, std::pair{640u, 480u}},
        {"jpeg arithmetic table is no frame", jpegHeader(30, 20, 0xCC), std::nullopt},
        {"jpeg without frame", std::string("\xFF\xD8\xFF\xD9 and some padding bytes", 28), std::nullopt},
        {"jpeg of four bytes", std::string("\xFF\xD8\xFF\xC0", 4), std::nullopt},
        {"jpeg whose segment length runs past the end",
         std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6) + std::string(20, 'x'), std::nullopt},
        {"gif", "GIF89a and more bytes than a header needs", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const SizeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<ImageSize> size = imageSize(testCase.bytes);
        // Stops the test on a mismatch, so expected surely holds a value when it is read below.
        ASSERT_EQ(size.has_value(), testCase.expected.has_value());
        if (size) {
            EXPECT_EQ(size->width, testCase.expected->first);
            EXPECT_EQ(size->height, testCase.expected->second);
        }
    }
}

}
}
