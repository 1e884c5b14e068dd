/*
 * Checks the lookup of files packed into the program together with the helpers that lay out the
 * packed table. The first tests ask the compiled-in table for known and unknown paths and look at
 * how it shares blocks between equal files. The perfect hash test then builds tables at run time
 * with buildPerfectHash and searches them with findResourceSlot, so the packing side and the
 * lookup side must agree on the hash. A change to one of them needs the matching change in the
 * other.
 */
#include "app/resource_table.hpp"
#include "tools/pack_resources_table.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace tessaline::app;
using tessaline::tools::buildPerfectHash;
using tessaline::tools::contentTypeFor;

// The table compiled into these tests is packed from tests/app/resource_fixtures.

struct PackedCase {
    const char* key;
    // A std::string and not a C string, because some contents hold zero bytes.
    std::string bytes;
    const char* contentType;
};

void PrintTo(const PackedCase& testCase, std::ostream* output) { *output << testCase.key; }

class PackedResource : public testing::TestWithParam<PackedCase> {};

TEST_P(PackedResource, IsServedDecompressedWithTheTypeOfItsExtension) {
    auto resource = findResource(GetParam().key);
    // Stops the case here on a miss, since the lines below dereference the result.
    ASSERT_TRUE(resource) << GetParam().key;
    EXPECT_EQ(resource->bytes, GetParam().bytes);
    EXPECT_EQ(resource->contentType, GetParam().contentType);
}

// The binary contents give their length, as a plain literal would end at the first zero byte. The
// literal for data.bin is split after \x02 because a hex escape takes in every hex digit that
// follows, and the b of "binary" is one.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PackedResource,
    testing::Values(
        PackedCase{"/index.html",
                   "<!doctype html>\n<title>fixture</title>\n<script src=\"/assets/index-3f9a.js\"></script>\n",
                   "text/html; charset=utf-8"},
        PackedCase{"/assets/index-3f9a.css", "body { color: #123; }\n", "text/css"},
        PackedCase{"/assets/index-3f9a.js", "console.log(\"fixture\");\n", "text/javascript"},
        PackedCase{"/assets/icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "image/svg+xml"},
        PackedCase{"/assets/logo.png", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10), "image/png"},
        PackedCase{"/assets/empty.css", "", "text/css"},
        PackedCase{"/templates/recall_letter.ott", "letter layout A\n",
                   "application/vnd.oasis.opendocument.text-template"},
        PackedCase{"/templates/referral_letter.ott", "letter layout A\n",
                   "application/vnd.oasis.opendocument.text-template"},
        PackedCase{"/templates/consent_form.ott", "letter layout B\n",
                   "application/vnd.oasis.opendocument.text-template"},
        PackedCase{"/templates/post_op_instructions.ott", "letter layout B\n",
                   "application/vnd.oasis.opendocument.text-template"},
        PackedCase{"/templates/crown_pred.ott", "crown layout\n", "application/vnd.oasis.opendocument.text-template"},
        PackedCase{"/extra/data.bin",
                   std::string("\x00\x01\x02"
                               "binary\xff",
                               10),
                   "application/octet-stream"}),
    [](const testing::TestParamInfo<PackedCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "/index.html"
        // becomes "_index_html". Keys that differ only in punctuation would end up with the same
        // name.
        std::string name;
        for (char character : std::string(info.param.key)) {
            // The cast matters because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
        }
        return name;
    });

// Paths match exactly: upper case, a missing first slash, an added last slash and a bare folder
// all miss.
TEST(ResourceTable, UnknownPathsMiss) {
    for (const char* path : {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML", "/templates/",
                             "/templates/unknown.ott", "/assets/index-0000.js", "/api/settings/load"}) {
        EXPECT_FALSE(findResource(path)) << path;
    }
    // "/index.html" has 11 characters, so a length of 12 takes in the zero byte. The lookup must
    // compare the full length and not stop at that byte.
    EXPECT_FALSE(findResource(std::string_view("/index.html\0", 12)));
}

TEST(ResourceTable, IdenticalContentsShareOneBlock) {
    const auto& table = embeddedResources();
    // Dereferences the lookup without a check, so it may be used only with keys that are in the
    // table.
    auto blockOf = [&](std::string_view key) { return table.slots[*findResourceSlot(table, key)].block; };
    EXPECT_EQ(blockOf("/templates/recall_letter.ott"), blockOf("/templates/referral_letter.ott"));
    EXPECT_EQ(blockOf("/templates/consent_form.ott"), blockOf("/templates/post_op_instructions.ott"));
    EXPECT_NE(blockOf("/templates/recall_letter.ott"), blockOf("/templates/consent_form.ott"));
    EXPECT_EQ(table.slots.size(), 12u);
    // Twelve keys, but two pairs of templates have equal contents: 12 - 2 = 10 blocks.
    EXPECT_EQ(table.blocks.size(), 10u);
}

TEST(PerfectHash, EveryKeyOfALargeSetFindsItsOwnSlot) {
    for (std::size_t count : {1u, 2u, 3u, 20u, 257u, 5000u}) {
        std::vector<std::string> keys;
        for (std::size_t index = 0; index < count; ++index) {
            // The factor spreads the numbers while keeping the keys distinct; index 2 gives
            // "/assets/file-15838.js".
            keys.push_back("/assets/file-" + std::to_string(index * 7919) + ".js");
        }
        auto hash = buildPerfectHash(keys);
        std::set<std::uint32_t> slots(hash.slotOfKey.begin(), hash.slotOfKey.end());
        // As many different slots as keys means that no two keys share one. It is an ASSERT
        // because the table below is filled by slot number.
        ASSERT_EQ(slots.size(), count);

        std::vector<ResourceSlot> slotTable(count);
        for (std::size_t index = 0; index < count; ++index) {
            slotTable[hash.slotOfKey[index]] = ResourceSlot{keys[index], 0, ""};
        }
        // Has no blocks and gives each slot block 0, since only the slot is looked up here and no
        // content is read.
        ResourceTable table{hash.displacements, slotTable, {}};
        for (std::size_t index = 0; index < count; ++index) {
            EXPECT_EQ(findResourceSlot(table, keys[index]), hash.slotOfKey[index]) << keys[index];
        }
        // 1 is not a multiple of 7919, so this key is absent for every count. Even the table with
        // a single slot must compare the stored key and report a miss.
        EXPECT_FALSE(findResourceSlot(table, "/assets/file-1.js"));
    }
}

// Equal keys hash alike whatever the displacements are, so no perfect hash exists for them and the
// builder has to give up with an error.
TEST(PerfectHash, RepeatedKeysAreRefused) { EXPECT_THROW(buildPerfectHash({"/a", "/b", "/a"}), std::runtime_error); }

// Only the part after the last dot of the last path segment counts, without regard to case. A dot
// in a folder name is ignored, and "/.html" counts as having an extension, unlike in
// std::filesystem::path::extension.
TEST(ContentType, ComesFromTheLastExtensionOfTheFileName) {
    EXPECT_EQ(contentTypeFor("/a.min.js"), "text/javascript");
    EXPECT_EQ(contentTypeFor("/assets.css/readme"), "application/octet-stream");
    EXPECT_EQ(contentTypeFor("/templates/x.OTT"), "application/vnd.oasis.opendocument.text-template");
    EXPECT_EQ(contentTypeFor("/.html"), "text/html; charset=utf-8");
}
