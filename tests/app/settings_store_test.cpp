/*
 * Checks how SettingsStore keeps its record in a file: the text format, opening good and damaged
 * files, failed saves and automatic saving. A value passed to set stays in memory until save is
 * called, the delay given to the constructor runs out, or the store is destroyed. Tests that are
 * not about the timer pass a very long delay, so that the file changes only at a known point. The
 * failure tests check that what was on disk before is still there and that no temporary file
 * remains.
 */
#include "app/stores/settings_store.hpp"

#include "app/platform/atomic_file.hpp"
#include "temporary_folder.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

using tessaline::app::FileError;
using tessaline::app::formatSettingsFile;
using tessaline::app::SettingsStore;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Longer than any test runs, so the timer does not fire. It does not switch off the write on
// closing, which PendingAutoSaveIsWrittenWhenTheStoreCloses depends on.
constexpr auto noAutoSave = std::chrono::hours(1);

// A record given with its members out of order, with every kind of value the file can hold.
Json unorderedStore() {
    return Json::parse(R"({
        "settings": {
            "practice": {"website": "", "name": "Clinique Étoile", "address_lines": ["12 Main St", "Ottawa ON"],
                         "logo_mime": "image/png", "phone": "613-555-0100"},
            "dentists": [{"rcdso_no": "", "name": "Dr. \"Q\" \\ Tab\t\u0001\u007f", "id": 1, "cda_provider_no": "A1"}],
            "default_dentist_id": null
        },
        "é": 2.5,
        "z": [],
        "Zeta": {}
    })");
}

// Gives the first entry whose name contains ".tmp-", or an empty path if there is none. Callers
// compare with an empty path to show that a failed save cleaned up after itself.
std::filesystem::path temporaryFilesIn(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            return entry.path();
        }
    }
    return {};
}

}

TEST(SettingsFile, SortsMembersByKeyBytesAndEscapesOnlyWhatJsonRequires) {
    // "Zeta" sorts before "settings" (upper case bytes first) and "é" after "z" (its first byte is 0xC3).
    const std::string expected =
        "{\n"
        "  \"Zeta\": {},\n"
        "  \"settings\": {\n"
        "    \"default_dentist_id\": null,\n"
        "    \"dentists\": [\n"
        "      {\n"
        "        \"cda_provider_no\": \"A1\",\n"
        "        \"id\": 1,\n"
        "        \"name\": \"Dr. \\\"Q\\\" \\\\ Tab\\t\\u0001\x7f\",\n"
        "        \"rcdso_no\": \"\"\n"
        "      }\n"
        "    ],\n"
        "    \"practice\": {\n"
        "      \"address_lines\": [\n"
        "        \"12 Main St\",\n"
        "        \"Ottawa ON\"\n"
        "      ],\n"
        "      \"logo_mime\": \"image/png\",\n"
        "      \"name\": \"Clinique Étoile\",\n"
        "      \"phone\": \"613-555-0100\",\n"
        "      \"website\": \"\"\n"
        "    }\n"
        "  },\n"
        "  \"z\": [],\n"
        "  \"é\": 2.5\n"
        "}";
    EXPECT_EQ(formatSettingsFile(unorderedStore()), expected);
}

// Empty and null values are written out and not dropped, and an empty list stays on one line.
TEST(SettingsFile, RecordWithoutDentistsWritesEmptyListAndNull) {
    Json store = {{"settings",
                   {{"practice", {{"name", ""}, {"address_lines", Json::array()}}},
                    {"dentists", Json::array()},
                    {"default_dentist_id", nullptr}}}};
    EXPECT_EQ(formatSettingsFile(store),
              "{\n"
              "  \"settings\": {\n"
              "    \"default_dentist_id\": null,\n"
              "    \"dentists\": [],\n"
              "    \"practice\": {\n"
              "      \"address_lines\": [],\n"
              "      \"name\": \"\"\n"
              "    }\n"
              "  }\n"
              "}");
}

TEST(SettingsStore, FirstSaveCreatesTheFolderAndTheFile) {
    TemporaryFolder home;
    // Two folder levels are missing, so the save has to create the whole chain and not just the
    // last folder.
    auto file = home.path() / "share" / "com.vantorel.tessaline" / "settings.json";
    SettingsStore store(file, noAutoSave);
    EXPECT_FALSE(store.get("settings"));
    // Opening and reading must leave the disk untouched; only a save may create the file.
    EXPECT_FALSE(std::filesystem::exists(file));

    store.set("settings", unorderedStore()["settings"]);
    store.save();
    EXPECT_EQ(readText(file), formatSettingsFile(Json{{"settings", unorderedStore()["settings"]}}));
}

TEST(SettingsStore, ReopensWhatItSaved) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    {
        SettingsStore store(file, noAutoSave);
        store.set("settings", unorderedStore()["settings"]);
        store.save();
    }
    // The first store is closed by now, so this one can know the record only from the file.
    SettingsStore reopened(file, noAutoSave);
    ASSERT_TRUE(reopened.get("settings"));
    // Compared without member order, which the file does not keep.
    EXPECT_EQ(nlohmann::json(*reopened.get("settings")), nlohmann::json(unorderedStore()["settings"]));
}

struct BrokenFileCase {
    const char* name;
    std::string content;
};

void PrintTo(const BrokenFileCase& testCase, std::ostream* output) { *output << testCase.name; }

class BrokenSettingsFile : public testing::TestWithParam<BrokenFileCase> {};

// Damage must not make the constructor throw, and the store must stay usable. The final comparison
// covers the whole file, so nothing of the damaged content may survive the save.
TEST_P(BrokenSettingsFile, OpensEmptyAndIsReplacedByTheNextSave) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    writeText(file, GetParam().content);

    SettingsStore store(file, noAutoSave);
    EXPECT_FALSE(store.get("settings"));
    store.set("settings", Json{{"dentists", Json::array()}});
    store.save();
    EXPECT_EQ(Json::parse(readText(file)), (Json{{"settings", {{"dentists", Json::array()}}}}));
}

TEST(SettingsStore, FileLargerThanAnySaveOpensEmptyAndIsKept) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    // This is valid JSON of slightly more than 33 MiB, so its size is the only reason for the
    // store to open empty.
    const std::string huge = R"({"settings": {"note": ")" + std::string(33 * 1024 * 1024, 'x') + "\"}}";
    writeText(file, huge);
    SettingsStore store(file, noAutoSave);
    EXPECT_FALSE(store.get("settings"));
    // Nothing was set, so the store has no reason to write, and the user's file must keep its full
    // length.
    EXPECT_EQ(std::filesystem::file_size(file), huge.size());
}

// The list and the bare text are valid JSON whose root is not an object. The nested case is well
// formed too, with 100000 brackets opened and closed, so it is refused for its depth alone; code
// that recursed once per level could run out of stack on it.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSettingsFile,
                         testing::Values(BrokenFileCase{"InvalidJson", R"({"settings": {"practice": )"},
                                         BrokenFileCase{"EmptyFile", ""},
                                         BrokenFileCase{"ListInsteadOfObject", R"([{"settings": {}}])"},
                                         BrokenFileCase{"BareText", R"("settings")"},
                                         BrokenFileCase{"InvalidUtf8", "{\"settings\": \"\xff\xfe\"}"},
                                         BrokenFileCase{"TrailingGarbage", R"({"settings": {}} x)"},
                                         BrokenFileCase{"NestedTooDeep", R"({"settings": )" + std::string(100000, '[') +
                                                                             std::string(100000, ']') + "}"}),
                         [](const testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

TEST(SettingsStore, FolderInPlaceOfTheFileOpensEmptyAndSaveFailsWithTheSystemText) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    // Creates a folder under the very name of the settings file and puts another one inside it, so
    // that the test can tell whether the failed save removed anything.
    std::filesystem::create_directories(file / "inner");

    SettingsStore store(file, noAutoSave);
    EXPECT_FALSE(store.get("settings"));
    store.set("settings", Json::object());
    try {
        store.save();
        FAIL() << "saving over a folder succeeded";
    } catch (const FileError& error) {
        // Searches for the system's reason inside the message, so the text around it may change.
        EXPECT_NE(std::string(error.what()).find(folderNotFileText), std::string::npos) << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(file / "inner"));
    EXPECT_EQ(temporaryFilesIn(folder.path()), std::filesystem::path());
}

TEST(SettingsStore, SaveFailsWhenTheDataFolderCannotBeCreated) {
    TemporaryFolder folder;
    // An ordinary file holds the name that the data folder needs. This makes creating the folder
    // fail without relying on permissions, which an administrator account would bypass.
    writeText(folder.path() / "blocked", "a file where the data folder should go");
    SettingsStore store(folder.path() / "blocked" / "settings.json", noAutoSave);
    store.set("settings", Json::object());
    EXPECT_THROW(store.save(), FileError);
}

TEST(SettingsStore, TemporaryFileLeftByAnInterruptedSaveChangesNothingAndIsRemoved) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    writeText(file, R"({"settings": {"dentists": []}})");
    const auto leftover = folder.path() / ".settings.json.tmp-0k3x9a7q2b";
    writeText(leftover, R"({"settings": {"den)");
    // Names of another pattern, or another file's, are not the store's to remove.
    const std::vector<fs::path> kept = {folder.path() / ".settings.json.tmp-interrupted",
                                        folder.path() / ".other.json.tmp-0k3x9a7q2b", folder.path() / "notes.txt"};
    for (const auto& path : kept) writeText(path, "x");

    SettingsStore store(file, noAutoSave);
    // The leftover goes when the store opens, before any save. Its ending has ten characters,
    // while "interrupted" in the kept list has eleven.
    EXPECT_FALSE(fs::exists(leftover));
    for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    // The value comes from the real file; the cut-off text of the leftover is not used.
    EXPECT_EQ(store.get("settings"), (Json{{"dentists", Json::array()}}));
    store.set("settings", Json{{"default_dentist_id", 3}});
    store.save();
    EXPECT_EQ(Json::parse(readText(file)), (Json{{"settings", {{"default_dentist_id", 3}}}}));
}

#ifdef _WIN32
TEST(SettingsStore, FailedWriteLeavesTheOldFileWhole) {
    GTEST_SKIP() << "Windows has no file size limit to stand in for a full disk; this runs on Linux";
}
#else
// Stands in for a full disk: with a small file size limit, writing the new file fails part way.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with EFBIG, which the store can report. Only the soft limit is lowered, so the old value can
    // be restored without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before restoring the signal handler, so there is no moment in which a write
    // could raise the signal with its default action. Both settings apply to the whole process, so
    // an object of this class should live only as long as the write under test.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

TEST(SettingsStore, FailedWriteLeavesTheOldFileWhole) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    const std::string old = R"({"settings": {"dentists": []}})";
    writeText(file, old);

    SettingsStore store(file, noAutoSave);
    // A name of 4096 characters is far more than the 64 bytes allowed below, so the save is
    // certain to hit the limit.
    store.set("settings", Json{{"practice", {{"name", std::string(4096, 'x')}}}});
    {
        // The inner block ends the limit before the file is read and checked, so that other output
        // of the test run is not cut off.
        FileSizeLimit limit(64);
        try {
            store.save();
            FAIL() << "the save did not fail";
        } catch (const FileError& error) {
            // strerror gives the system's own wording for the error, so the test does not depend
            // on one fixed text.
            EXPECT_NE(std::string(error.what()).find(std::strerror(EFBIG)), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(readText(file), old);
    EXPECT_EQ(temporaryFilesIn(folder.path()), std::filesystem::path());
}
#endif

TEST(SettingsStore, SetIsWrittenShortlyAfterwardsWithoutAnExplicitSave) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    SettingsStore store(file, 10ms);
    store.set("settings", Json{{"dentists", Json::array()}});

    // The loop normally ends as soon as the file appears; the ten seconds only keep a broken timer
    // from hanging the test.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    // Parses at the first sight of the file, so this also relies on the file appearing complete
    // and not half written.
    EXPECT_EQ(Json::parse(readText(file)), (Json{{"settings", {{"dentists", Json::array()}}}}));
}

TEST(SettingsStore, PendingAutoSaveIsWrittenWhenTheStoreCloses) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    {
        // With an hour to wait and no call to save, only the destructor can write the value.
        SettingsStore store(file, noAutoSave);
        store.set("settings", Json{{"default_dentist_id", nullptr}});
    }
    EXPECT_EQ(Json::parse(readText(file)), (Json{{"settings", {{"default_dentist_id", nullptr}}}}));
}

TEST(SettingsStore, SavesFromManyThreadsEndWithTheNewestValues) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    // Without a delay, timed saves run in competition with the explicit saves of the four threads.
    SettingsStore store(file, 0ms);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&store, writer] {
            for (int round = 0; round < 10; ++round) {
                // Each thread writes its own key, so the newest value is known in advance: the
                // last round, 9, for each of them.
                store.set("writer" + std::to_string(writer), round);
                store.save();
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // An older snapshot written over a newer file would show up here as a number below 9 or as a
    // missing key.
    EXPECT_EQ(Json::parse(readText(file)), (Json{{"writer0", 9}, {"writer1", 9}, {"writer2", 9}, {"writer3", 9}}));
}
