/*
 * Checks the bytes that repackage writes from an EntryMap. Tests read the result back with
 * readPackage to compare names, order and content, or with inspectZip to see the raw header fields
 * and stored data. documentEntries supplies a realistic document to several of them, with mimetype
 * deliberately out of place. All but one test pass a fixed time, which makes the stamps
 * predictable.
 */
#include "engine/error.hpp"
#include "engine/local_time.hpp"
#include "engine/package.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaline::engine {
namespace {

using testing::crc32Of;
using testing::inspectZip;
using testing::rawInflate;
using testing::ZipListing;
using Entries = std::vector<std::pair<std::string, std::string>>;

// std::tm counts years from 1900 and months from 0, so 2024 and 3 are stored as 124 and 2. The
// weekday, day of the year and daylight saving fields stay zero.
std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

constexpr std::string_view documentMediaType = "application/vnd.oasis.opendocument.text";
// The two bytes beyond ASCII are what makes the writer set the UTF-8 name flag.
const std::string pictureName = "Pictures/caf\xC3\xA9.png";

// A whole document's entries, mimetype placed late and a directory first, plus a picture with a
// non-ASCII name and an empty file, all listed in the manifest so that the package checker passes.
EntryMap documentEntries() {
    testing::TemplateParts parts = testing::standardTemplate();
    parts.content = testing::contentDocument(R"(<text:p text:style-name="Standard">Repackaged</text:p>)");
    // The root entry of the manifest must name the same type as the mimetype entry set below. The
    // search has to succeed, because replace throws when given the position of a failed find.
    parts.manifest.replace(parts.manifest.find(testing::templateMediaType), testing::templateMediaType.size(),
                           documentMediaType);
    parts.manifest.insert(
        parts.manifest.find("</manifest:manifest>"),
        " <manifest:file-entry manifest:full-path=\"" + pictureName +
            "\" manifest:media-type=\"image/png\"/>\n"
            " <manifest:file-entry manifest:full-path=\"empty.txt\" manifest:media-type=\"text/plain\"/>\n");
    const EntryMap templateEntries = readPackage(testing::buildTemplate(parts));
    EntryMap entries;
    // Set before the copy, so it stays first: the template's entry of the same name only assigns
    // to it again.
    entries.set("Configurations2/", "");
    // Skipping mimetype here is what puts it late. Once copied, it would keep its early place when
    // set again below.
    for (const auto& [name, bytes] : templateEntries.entries())
        if (name != "mimetype") entries.set(name, bytes);
    entries.set("mimetype", std::string(documentMediaType));
    entries.set(pictureName, "latte");
    entries.set("empty.txt", "");
    return entries;
}

TEST(Repackage, WritesMimetypeFirstThenEntryOrderWithoutDirectories) {
    const EntryMap entries = documentEntries();
    const std::string bytes = repackage(entries, localTime(2024, 3, 5, 14, 7, 59));
    EXPECT_EQ(testing::odfCheckFailures(bytes, "repackaged document"), "");
    // States the rule being tested: mimetype moves to the front, names ending in a slash are
    // dropped, and the rest keep the order of the map.
    Entries expected = {{"mimetype", std::string(documentMediaType)}};
    for (const auto& entry : entries.entries())
        if (entry.first != "mimetype" && !entry.first.ends_with('/')) expected.push_back(entry);
    // Guards the expectation itself: an empty file has to stay, so a writer may not take entries
    // without bytes for directories.
    EXPECT_EQ(expected.back().first, "empty.txt");
    EXPECT_EQ(readPackage(bytes).entries(), expected);
}

TEST(Repackage, RecordsEveryEntryAsTheOpenDocumentPackagingNeeds) {
    const EntryMap entries = documentEntries();
    const std::string bytes = repackage(entries, localTime(2024, 3, 5, 14, 7, 59));
    const ZipListing listing = inspectZip(bytes);
    // MS-DOS time counts seconds in steps of two, so 59 is stored as 29, and 14:07:59 packs to
    // 28672 + 224 + 29 = 28925. The date counts years from 1980: 44 << 9, plus 96 for March and 5
    // for the day, is 22629.
    const std::uint16_t time = (14 << 11) | (7 << 5) | 29;
    const std::uint16_t date = ((2024 - 1980) << 9) | (3 << 5) | 5;
    for (const auto& record : listing.records) {
        SCOPED_TRACE(record.name);
        const std::string& original = *entries.find(record.name);
        const bool mimetype = record.name == "mimetype";
        EXPECT_EQ(record.method, mimetype ? 0 : 8);
        EXPECT_EQ(mimetype ? record.storedData : rawInflate(record.storedData), original);
        EXPECT_EQ(record.size, original.size());
        EXPECT_EQ(record.crc, crc32Of(original));
        EXPECT_EQ(record.flags, record.name == pictureName ? 1u << 11 : 0u);
        EXPECT_EQ(record.versionNeeded, 20);
        EXPECT_EQ(record.versionMadeBy, 20);
        EXPECT_EQ(record.time, time);
        EXPECT_EQ(record.date, date);
        // With no extra field, the mimetype text begins at byte 38, after a 30-byte local header
        // and the 8-byte name. Programs that detect the type by offset depend on that.
        EXPECT_EQ(record.localExtraLength, 0);
        EXPECT_EQ(record.centralExtraLength, 0);
        EXPECT_EQ(record.commentLength, 0);
        EXPECT_EQ(record.diskNumber, 0);
        EXPECT_EQ(record.internalAttributes, 0);
        EXPECT_EQ(record.externalAttributes, 0u);
        EXPECT_TRUE(record.localHeaderAgrees);
    }
    EXPECT_EQ(listing.records.front().localOffset, 0u);
    EXPECT_EQ(listing.entriesOnDisk, listing.records.size());
    EXPECT_EQ(listing.entriesTotal, listing.records.size());
    // The directory starts right where the last entry ends, with no gap between them.
    EXPECT_EQ(listing.directoryOffset, listing.localHeadersEnd);
    EXPECT_EQ(listing.commentLength, 0);
    EXPECT_FALSE(listing.hasZip64Records);
}

// A missing mimetype is neither added nor an error, and an empty map still gives an archive that
// can be inspected, with its directory at offset 0.
TEST(Repackage, WritesAMapWithoutMimetypeOrEntries) {
    EntryMap onlyContent;
    onlyContent.set("content.xml", "<a/>");
    EXPECT_EQ(readPackage(repackage(onlyContent, localTime(2024, 1, 1, 0, 0, 0))).entries(),
              (Entries{{"content.xml", "<a/>"}}));
    const ZipListing empty = inspectZip(repackage(EntryMap(), localTime(2024, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(empty.records.empty());
    EXPECT_EQ(empty.directoryOffset, 0u);
}

TEST(Repackage, StampsOnlyDatesThatMsDosCanHold) {
    // Both sides of each limit. The 7-bit year field could count up to 1980 + 127 = 2107, but the
    // writer stops at 2099.
    const std::vector<std::pair<std::tm, bool>> cases = {
        {localTime(1979, 12, 31, 23, 59, 59), false},
        {localTime(1980, 1, 1, 0, 0, 0), true},
        {localTime(2099, 12, 31, 23, 59, 59), true},
        {localTime(2100, 1, 1, 0, 0, 0), false},
    };
    for (const auto& [time, representable] : cases) {
        SCOPED_TRACE(time.tm_year + 1900);
        if (representable) {
            EXPECT_NO_THROW(repackage(documentEntries(), time));
        } else {
            try {
                repackage(documentEntries(), time);
                // Reached only when nothing was thrown; without it a year accepted by mistake
                // would pass unseen.
                ADD_FAILURE() << "no failure";
            } catch (const EngineError& error) {
                EXPECT_STREQ(error.what(), "date not in range 1980-2099");
            }
        }
    }
}

TEST(Repackage, StampsTheLocalClock) {
    const std::time_t before = std::time(nullptr);
    const ZipListing listing = inspectZip(repackage(documentEntries()));
    // The full qualification is needed, because the helper of the same name above hides the
    // engine's function here.
    const std::tm now = tessaline::engine::localTime(before);
    // The year fills the top seven bits of the date, so 2024 gives 44.
    EXPECT_EQ(listing.records.front().date >> 9, now.tm_year + 1900 - 1980);
}

// A package's deflated entry is copied as it is only when its stream and CRC are true to its bytes;
// anything else, and every picture, is written anew with a true CRC.
TEST(Repackage, CopiesTruePackedEntriesAndWritesTheRestAnew) {
    const std::string text = "rinse gently with warm salt water, rinse gently with warm salt water";
    // In stored blocks, which a fresh level 6 never writes for this text.
    const std::string packed = testing::rawDeflate(text, 0);
    struct Case {
        std::string name;
        testing::ZipEntry entry;
        bool copied;
    };
    // The CRC case records the CRC of a run of x while its stream unpacks to the text. Both have
    // the same length, so the size check cannot catch it and the CRC has to decide.
    const std::vector<Case> cases = {
        {"true entry", {.name = "a.xml", .data = text, .compressed = packed}, true},
        {"data after the stream", {.name = "a.xml", .data = text, .compressed = packed + "junk"}, false},
        {"CRC of other bytes",
         {.name = "a.xml", .data = std::string(text.size(), 'x'), .compressed = packed, .recordedSize = text.size()},
         false},
        {"stored", {.name = "a.xml", .data = text, .method = 0}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const EntryMap entries = readPackage(testing::buildZip({testCase.entry}));
        const ZipListing listing = inspectZip(repackage(entries, localTime(2024, 3, 5, 14, 7, 59)));
        ASSERT_EQ(listing.records.size(), 1u);
        const auto& record = listing.records.front();
        EXPECT_EQ(record.method, 8);
        // Expected in all four cases: even the entry that came in with a false CRC must leave with
        // the CRC of the text it unpacks to.
        EXPECT_EQ(record.crc, crc32Of(text));
        EXPECT_EQ(rawInflate(record.storedData), text);
        // Holds in both directions: the true entry must keep its exact packed bytes, and the
        // others must not.
        EXPECT_EQ(record.storedData == packed, testCase.copied);
    }
}

TEST(Repackage, KeepsPicturesInStoredDeflateBlocks) {
    std::string noise;
    // A fixed generator whose unsigned arithmetic wraps, so the bytes look random yet are the same
    // in every run.
    for (std::uint32_t value = 1; noise.size() < 100000; value = value * 1103515245 + 12345)
        noise += static_cast<char>(value >> 24);
    // The PNG comes to 33 + 100,000 bytes, which needs two stored blocks, so the limit below is
    // 100,033 + 10 = 100,043.
    for (const std::string& picture : {testing::pngHeader(800, 200) + noise, testing::jpegHeader(800, 200) + noise}) {
        EntryMap entries;
        // The name has no extension, so the choice of stored blocks cannot hang on one.
        entries.set("Pictures/logo", picture);
        const ZipListing listing = inspectZip(repackage(entries, localTime(2024, 3, 5, 14, 7, 59)));
        const auto& record = listing.records.front();
        EXPECT_EQ(record.method, 8);
        EXPECT_EQ(rawInflate(record.storedData), picture);
        // Five bytes of block header for every 64 KB: nothing was searched for repeats.
        EXPECT_LE(record.compressedSize, picture.size() + 5 * (picture.size() / 65535 + 1));
    }
}

}
}
