/*
 * Checks how readPackage turns zip bytes into an EntryMap, and which error text it gives for bytes
 * it refuses. Tables of ZipEntry and ZipLayout values describe the archives, buildZip makes the
 * bytes, and the loops compare either the ordered entries or the message caught by failureOf. The
 * recorded... fields let a header claim something other than what the data holds, which is how the
 * damaged archives are made. The last test covers the ordering rules of EntryMap by itself.
 */
#include "engine/error.hpp"
#include "engine/package.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaline::engine {
namespace {

using testing::buildZip;
using testing::rawDeflate;
using testing::ZipEntry;
using testing::ZipLayout;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Only EngineError is turned into text; another exception type escapes and fails the test. The
// fallback text equals none of the expected messages, so an archive accepted by mistake shows up
// as a mismatch.
std::string failureOf(const std::string& bytes) {
    try {
        readPackage(bytes);
    } catch (const EngineError& error) {
        return error.what();
    }
    return "(no failure)";
}

// The expected entries are a vector of pairs, not a map, so a wrong order fails as surely as wrong
// bytes.
struct ReadCase {
    std::string name;
    std::vector<ZipEntry> entries;
    ZipLayout layout;
    Entries expected;
};

TEST(ReadPackage, ReadsEntriesInDirectoryOrder) {
    const std::string text = "<office:document-content>some text, some text, some text</office:document-content>";
    // Flag bit 11 marks a name as UTF-8. Without it the bytes are read as Latin-1, so E9 becomes
    // C3 A9; with it, a broken byte becomes the replacement character EF BF BD. Those literals are
    // split before "b" because the hex escape would otherwise swallow that letter as a digit. The
    // trailing case sits on the edge of the search for the end record: 22 bytes of record and
    // 65,536 of padding make 65,558.
    const std::vector<ReadCase> cases = {
        {"stored",
         {{.name = "mimetype", .data = "application/vnd.oasis.opendocument.text", .method = 0}},
         {},
         {{"mimetype", "application/vnd.oasis.opendocument.text"}}},
        {"deflated", {{.name = "content.xml", .data = text}}, {}, {{"content.xml", text}}},
        {"empty deflated entry", {{.name = "empty", .compressed = ""}}, {}, {{"empty", ""}}},
        {"utf-8 name",
         {{.name = "Pictures/logo-\xC3\xA9.png", .data = "x", .flags = 1u << 11}},
         {},
         {{"Pictures/logo-\xC3\xA9.png", "x"}}},
        {"latin-1 name", {{.name = "caf\xE9 \xFC.txt", .data = "x"}}, {}, {{"caf\xC3\xA9 \xC3\xBC.txt", "x"}}},
        {"broken utf-8 name",
         {{.name = "a\xFF"
                   "b",
           .data = "x",
           .flags = 1u << 11}},
         {},
         {{"a\xEF\xBF\xBD"
           "b",
           "x"}}},
        {"directory entries kept empty",
         {{.name = "Pictures/", .method = 0},
          {.name = "content.xml", .data = text},
          {.name = "META-INF/", .method = 0}},
         {},
         {{"Pictures/", ""}, {"content.xml", text}, {"META-INF/", ""}}},
        {"central order wins over data order",
         {{.name = "first", .data = "1", .method = 0}, {.name = "second", .data = "2"}},
         {.reverseDirectory = true},
         {{"second", "2"}, {"first", "1"}}},
        {"zip64 end record",
         {{.name = "content.xml", .data = text}, {.name = "mimetype", .data = "m", .method = 0}},
         {.zip64End = true},
         {{"content.xml", text}, {"mimetype", "m"}}},
        {"zip64 extra field",
         {{.name = "content.xml", .data = text, .zip64Extra = true}},
         {.zip64End = true},
         {{"content.xml", text}}},
        {"archive comment", {{.name = "a", .data = "1"}}, {.comment = "made by hand"}, {{"a", "1"}}},
        {"longest comment", {{.name = "a", .data = "1"}}, {.comment = std::string(0xFFFF, 'c')}, {{"a", "1"}}},
        {"end record 65,558 bytes before the end",
         {{.name = "a", .data = "1"}},
         {.trailing = std::string(65536, ' ')},
         {{"a", "1"}}},
        {"no entries", {}, {}, {}},
    };
    for (const ReadCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(readPackage(buildZip(testCase.entries, testCase.layout)).entries(), testCase.expected);
    }
}

TEST(ReadPackage, InflatesToTheRecordedSize) {
    std::string large;
    // Comes to 188,890 bytes: five fixed characters a row make 100,000 and the digits 88,890. That
    // is well beyond deflate's 32 KB window, so the inflater has to carry its history along.
    for (int index = 0; index < 20000; ++index) large += "row " + std::to_string(index) + "\n";
    const EntryMap entries = readPackage(buildZip({{"big.txt", large, 8}}));
    EXPECT_EQ(*entries.find("big.txt"), large);
}

// Compares whole messages, so rewording one in the reader means changing it here as well.
TEST(ReadPackage, FailureMessages) {
    const std::string hello = rawDeflate("hello world hello world");
    // With 65,537 bytes of padding the end record starts 65,559 bytes from the end, one more than
    // the case that ReadsEntriesInDirectoryOrder accepts. The short .compressed strings stand in
    // for the entry's own deflate stream, so the failure comes from the inflater and not from the
    // zip headers. The backslash name holds a single backslash in the archive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "invalid zip data"},
        {"not a zip archive at all, just some words", "invalid zip data"},
        {buildZip({{.name = "a", .data = "x"}}, {.trailing = std::string(65537, ' ')}), "invalid zip data"},
        {buildZip({{.name = "a", .data = "x", .method = 12}}), "unknown compression type 12"},
        {buildZip({{.name = "a", .data = "x", .method = 99, .compressed = "x"}}), "unknown compression type 99"},
        {buildZip({{.name = "a", .data = "hello world hello world", .compressed = hello.substr(0, hello.size() - 3)}}),
         "unexpected EOF"},
        {buildZip({{.name = "a", .compressed = std::string("\x07", 1)}}), "invalid block type"},
        {buildZip({{.name = "a", .compressed = std::string("\x1b\x03", 2)}}), "invalid length/literal"},
        {buildZip({{.name = "a", .data = "aaa", .compressed = std::string("\x03\x02\x00\x00", 4)}}),
         "invalid distance"},
        {buildZip({{.name = "a", .data = "abcd", .compressed = std::string("\x4b\x04\x3e\x00\x00", 5)}}),
         "invalid distance"},
        {buildZip({{.name = "a", .compressed = "", .recordedSize = 5}}), "unexpected EOF"},
        // Names that would reach outside the package, or say one entry twice, are refused.
        {buildZip({{.name = "../x", .data = "x"}}), "entry name ../x is not allowed"},
        {buildZip({{.name = "Pictures/../../x", .data = "x"}}), "entry name Pictures/../../x is not allowed"},
        {buildZip({{.name = "/etc/x", .data = "x"}}), "entry name /etc/x is not allowed"},
        {buildZip({{.name = "Pictures\\x.png", .data = "x"}}), "entry name Pictures\\x.png is not allowed"},
        {buildZip(
             {{.name = "content.xml", .data = "1"}, {.name = "b", .data = "2"}, {.name = "content.xml", .data = "3"}}),
         "entry name content.xml appears twice"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(failureOf(bytes), message);
    }
}

// Hand-made lies in the recorded fields: each fails cleanly, without reading or allocating wildly.
TEST(ReadPackage, RefusesHostileArchives) {
    const std::string zeros(1 << 20, '\0');
    const std::string deflatedZeros = rawDeflate(zeros);
    // No expected field is needed, since all the cases must end in the same message. The default
    // layout lets a case that lies only in its entries leave it out.
    struct HostileCase {
        std::string name;
        std::vector<ZipEntry> entries;
        ZipLayout layout{};
    };
    // The odd values are chosen for their place in the format. 0xFFFFFFF0 lies just under
    // 0xFFFFFFFF, the mark that sends a reader to the zip64 field, so it counts as a real size. A
    // count of 2^63 - 1 overflows 64 bits when multiplied by a header size, and a size of 2^63
    // turns negative in a signed 64-bit number. Bounds checks in the reader must hold for these
    // without wrapping.
    const std::vector<HostileCase> cases = {
        {"deflate bomb beyond the recorded size",
         {{.name = "a", .data = zeros, .compressed = deflatedZeros, .recordedSize = 10}}},
        {"stream shorter than the recorded size", {{.name = "a", .data = "abc", .recordedSize = 4}}},
        {"recorded size of 4 GiB", {{.name = "a", .data = "abc", .recordedSize = 0xFFFFFFF0u}}},
        {"compressed size past the end",
         {{.name = "a", .data = "abc", .method = 0, .recordedCompressedSize = 0x7FFFFFFF}}},
        {"local header offset past the end", {{.name = "a", .data = "abc", .recordedOffset = 0x7FFFFFFF}}},
        {"local header offset inside the data", {{.name = "a", .data = "abc", .recordedOffset = 2}}},
        {"huge name length", {{.name = "a", .data = "abc", .recordedNameLength = 0xFFFF}}},
        {"absurd entry count", {{.name = "a", .data = "abc"}}, {.entryCount = 0xFFFF}},
        {"absurd zip64 entry count",
         {{.name = "a", .data = "abc"}},
         {.zip64End = true, .entryCount = 0x7FFFFFFFFFFFFFFFull}},
        {"directory offset past the end", {{.name = "a", .data = "abc"}}, {.directoryOffset = 0xFFFFFF00u}},
        {"zip64 directory offset past the end",
         {{.name = "a", .data = "abc"}},
         {.zip64End = true, .directoryOffset = 0xFFFFFFFFFFFFull}},
        {"zip64 extra with offset past the end",
         {{.name = "a", .data = "abc", .recordedOffset = 0xFFFFFFFFFFull, .zip64Extra = true}},
         {.zip64End = true}},
        {"zip64 extra with a size of 2^63",
         {{.name = "a", .data = "abc", .recordedSize = 0x8000000000000000ull, .zip64Extra = true}},
         {.zip64End = true}},
    };
    for (const HostileCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(failureOf(buildZip(testCase.entries, testCase.layout)), "invalid zip data");
    }
}

// Entries sharing one deflated block may each be honest, but together they would exhaust memory.
TEST(ReadPackage, BoundsWhatSharedDataUnpacksTo) {
    // Each entry unpacks to 8 MiB, so 200 of them claim 1,600 MiB from one small block.
    const std::string zeros(8 << 20, '\0');
    const std::string deflatedZeros = rawDeflate(zeros);
    // The one entry that really carries the stream; being first, its local header is at offset 0.
    std::vector<ZipEntry> entries = {{.name = "0", .data = zeros, .compressed = deflatedZeros}};
    // These add no data and point their directory records at offset 0, with sizes that are true
    // for the shared stream. The names must differ, or the archive would be refused for a repeated
    // name and the limit on the total never reached.
    for (int index = 1; index < 200; ++index)
        entries.push_back({.name = std::to_string(index),
                           .compressed = "",
                           .recordedSize = zeros.size(),
                           .recordedCompressedSize = deflatedZeros.size(),
                           .recordedOffset = 0});
    EXPECT_EQ(failureOf(buildZip(entries)), "invalid zip data");
}

TEST(EntryMap, AssigningKeepsThePlaceAndNewNamesGoLast) {
    EntryMap entries;
    entries.set("mimetype", "a");
    entries.set("content.xml", "b");
    // Overwrites the value but leaves the name in first place; repackaging relies on this order.
    entries.set("mimetype", "c");
    entries.set("Pictures/userlogo.png", "d");
    EXPECT_EQ(entries.entries(), (Entries{{"mimetype", "c"}, {"content.xml", "b"}, {"Pictures/userlogo.png", "d"}}));
    EXPECT_TRUE(entries.contains("content.xml"));
    EXPECT_EQ(entries.find("styles.xml"), nullptr);
}

}
}
