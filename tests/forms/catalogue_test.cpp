// The catalogue is the one list of forms: the dispatch table and the built form templates must
// match it exactly (the page checks its registry against the same file).
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tessaline::forms {
namespace {

// A file that can't be opened gives an empty string, not an error, so callers have to test for
// emptiness themselves.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool isFormKey(const std::string& key) {
    // all_of is true for an empty range, hence the separate test for an empty key.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

TEST(Catalogue, EntriesAreWholeAndKeysUnique) {
    std::set<std::string> keys;
    for (const CatalogueEntry& entry : formCatalogue()) {
        EXPECT_TRUE(isFormKey(entry.key)) << entry.key;
        // insert reports false in second when the key was already there.
        EXPECT_TRUE(keys.insert(entry.key).second) << "listed twice: " << entry.key;
        EXPECT_FALSE(entry.title.empty()) << entry.key;
        EXPECT_FALSE(entry.subtitle.empty()) << entry.key;
        EXPECT_FALSE(entry.icon.empty()) << entry.key;
        EXPECT_FALSE(entry.layout.empty()) << entry.key;
        // Compares addresses: the lookup must return the element of the list itself, not an equal
        // copy.
        EXPECT_EQ(findCatalogueEntry(entry.key), &entry);
    }
    // An empty catalogue would pass the loop without a single check.
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(findCatalogueEntry("no_such_form"), nullptr);
}

TEST(Catalogue, DispatchTableHasOneRowPerForm) {
    // A multiset keeps repeats, so a form with two rows in the table differs from the one key
    // expected; a set would hide it.
    std::multiset<std::string> dispatched;
    for (const FormDispatch& row : dispatchTable()) {
        dispatched.emplace(row.key);
        EXPECT_NE(row.fill, nullptr) << row.key;
    }
    const std::vector<std::string> keys = formKeys();
    EXPECT_EQ(dispatched, std::multiset<std::string>(keys.begin(), keys.end()));
}

TEST(Catalogue, BuiltTemplatesAreTheFormsLayouts) {
    const std::filesystem::path templates = TESSALINE_TEMPLATE_DIR;
    const std::filesystem::path layouts = TESSALINE_LAYOUT_DIR;
    // An empty directory setting marks a build without templates, which is skipped, not failed.
    if (templates.empty()) GTEST_SKIP() << "this build makes no templates";
    std::set<std::string> built;
    for (const auto& file : std::filesystem::directory_iterator(templates))
        built.insert(file.path().filename().string());
    std::set<std::string> expected;
    for (const CatalogueEntry& entry : formCatalogue()) {
        expected.insert(entry.key + ".ott");
        const std::string layout = fileBytes(layouts / (entry.layout + ".ott"));
        // Needed before the comparison: two unreadable files would both read as empty and count as
        // equal.
        EXPECT_FALSE(layout.empty()) << "no layout " << entry.layout << " for " << entry.key;
        EXPECT_EQ(fileBytes(templates / (entry.key + ".ott")), layout) << entry.key;
    }
    // Comparing the sets of file names also catches a template left over from a form no longer
    // listed.
    EXPECT_EQ(built, expected);
}

}
}
