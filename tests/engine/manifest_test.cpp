/*
 * Compares manifest text before and after setRootMediaType and addManifestFileEntry, character for
 * character. The expected texts keep attribute order, quote style and line breaks, so both
 * functions have to edit the text in place. Where there is no spot to edit, the input must come
 * back unchanged.
 */
#include "engine/manifest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

constexpr std::string_view text = "application/vnd.oasis.opendocument.text";

// Used by both tests; where expected equals manifest, the function must change nothing.
struct ManifestCase {
    std::string name;
    std::string manifest;
    std::string expected;
};

TEST(SetRootMediaType, ChangesOnlyTheRootEntry) {
    // The root entry is the one whose full path is exactly "/", so "/x" does not count. Its media
    // type may stand before or after the path, in either kind of quotes, and is added when absent.
    // In the last case the path's quote never closes, so no entry is recognised.
    const std::vector<ManifestCase> cases = {
        {"root entry",
         R"(<manifest:manifest><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
         R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text-template"/></manifest:manifest>)",
         R"(<manifest:manifest><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
         R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="application/vnd.oasis.opendocument.text"/></manifest:manifest>)"},
        {"media type before path, single quotes, line breaks",
         "<manifest:file-entry\n  manifest:media-type='x'\n  manifest:full-path = '/' />",
         "<manifest:file-entry\n  manifest:media-type='application/vnd.oasis.opendocument.text'\n  manifest:full-path "
         "= '/' />"},
        {"root entry without media type", R"(<manifest:file-entry manifest:full-path="/"/>)",
         R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"},
        {"no root entry", R"(<manifest:file-entry manifest:full-path="/x" manifest:media-type="a"/>)",
         R"(<manifest:file-entry manifest:full-path="/x" manifest:media-type="a"/>)"},
        {"cut short", R"(<manifest:file-entry manifest:full-path="/)", R"(<manifest:file-entry manifest:full-path="/)"},
    };
    for (const ManifestCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(setRootMediaType(testCase.manifest, text), testCase.expected);
    }
}

TEST(AddManifestFileEntry, InsertsBeforeTheClosingRootTagUnlessListed) {
    // The new entry goes directly before the closing tag, with one space ahead and no line break
    // after. In the second case an unrelated element holds the path, and that already counts as
    // listed. A self-closed root has no closing tag to insert before, so it stays as it is.
    const std::vector<ManifestCase> cases = {
        {"added", "<manifest:manifest>\n <a/>\n</manifest:manifest>\n",
         "<manifest:manifest>\n <a/>\n <manifest:file-entry manifest:full-path=\"Pictures/userlogo.png\""
         " manifest:media-type=\"image/png\"/></manifest:manifest>\n"},
        {"already listed", R"(<manifest:manifest><e p="Pictures/userlogo.png"/></manifest:manifest>)",
         R"(<manifest:manifest><e p="Pictures/userlogo.png"/></manifest:manifest>)"},
        {"no closing tag", "<manifest:manifest/>", "<manifest:manifest/>"},
    };
    for (const ManifestCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(addManifestFileEntry(testCase.manifest, "Pictures/userlogo.png", "image/png"), testCase.expected);
    }
}

}
}
