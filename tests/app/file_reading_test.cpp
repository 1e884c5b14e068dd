/*
 * Crosses a table of readers with a table of unfit files, so that each pairing becomes a test case
 * expecting a refusal with a given text and no wait. A case holds two indices: the reader says
 * where it looks, the hostile entry puts its file there, and the read runs on another thread so
 * that a blocked open shows as a timeout. The settings store is tested apart, since it opens empty
 * over such a file instead of refusing it.
 */
#include "app/batch/csv_table.hpp"
#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/stores/file_access.hpp"
#include "app/stores/office_templates.hpp"
#include "app/stores/patient_files.hpp"
#include "app/stores/settings_store.hpp"

#include "temporary_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

using namespace tessaline::app;
namespace fs = std::filesystem;

namespace {

// Every reader of a file the program did not write itself, with where it looks and its limit.
struct Reader {
    const char* name;
    std::function<fs::path(const fs::path& root)> location;
    std::size_t limit;
    // Must throw a std::exception to refuse; returning counts as having read the file. Some
    // readers find the file from the root by name and ignore the second argument, so it has to
    // agree with location.
    std::function<void(const fs::path& root, const fs::path& file)> read;
};

fs::path dataFolderOf(const fs::path& root) { return root / "data"; }

// Built on the first call and then kept, so references into it stay valid and an index in a
// ReaderCase keeps naming the same entry.
const std::vector<Reader>& readers() {
    static const std::vector<Reader> table = {
        {"CommandLineRecord", [](const fs::path& root) { return root / "record.json"; }, maxJsonBodyBytes,
         [](const fs::path&, const fs::path& file) { readFileBytes(file, maxJsonBodyBytes); }},
        {"PatientList", [](const fs::path& root) { return root / "list.csv"; }, maxCsvBytes,
         [](const fs::path&, const fs::path& file) { readCsvFile(file); }},
        {"PatientFile", [](const fs::path& root) { return dataFolderOf(root) / "submissions" / "ann.json"; },
         maxPatientFileBytes,
         [](const fs::path& root, const fs::path&) { loadSubmission(dataFolderOf(root), "ann.json"); }},
        {"OfficeTemplate", [](const fs::path& root) { return dataFolderOf(root) / "templates" / "consent_form.ott"; },
         maxTemplateBytes,
         [](const fs::path& root, const fs::path&) { readOfficeTemplate(dataFolderOf(root), "consent_form"); }},
        {"PickedTemplate", [](const fs::path& root) { return root / "picked.ott"; }, maxTemplateBytes,
         [](const fs::path& root, const fs::path& file) {
             FileAccess access(dataFolderOf(root));
             access.allowReading(file);
             access.readBytes(file.string(), maxTemplateBytes);
         }},
    };
    return table;
}

// What no reader may take for a file to read whole, and the words its refusal holds.
struct Hostile {
    const char* name;
    std::function<void(const fs::path& file, std::size_t limit)> make;
    // Searched for within the error text, so a reader may put its own words around it. It takes
    // the limit because the size refusal names it.
    std::function<std::string(std::size_t limit)> refusal;
    bool needsPipes = false;  // a pipe or a link to a device
};

std::string notRegular(std::size_t) { return "not a regular file"; }

// A size check alone would not stop a reader here: a pipe without a writer blocks a plain open for
// reading, and the device supplies zeros without end.
const std::vector<Hostile>& hostileFiles() {
    static const std::vector<Hostile> table = {
        {"Pipe", [](const fs::path& file, std::size_t) { ASSERT_TRUE(makePipe(file)); }, notRegular, true},
        {"Folder", [](const fs::path& file, std::size_t) { fs::create_directories(file); }, notRegular},
        {"EndlessDevice", [](const fs::path& file, std::size_t) { fs::create_symlink("/dev/zero", file); }, notRegular,
         true},
        {"OneByteTooLarge",
         [](const fs::path& file, std::size_t limit) {
             // resize_file needs an existing file, hence the empty write first. Growing it to
             // limit + 1 avoids building the content in memory.
             writeText(file, "");
             fs::resize_file(file, limit + 1);
         },
         [](std::size_t limit) { return "larger than " + sizeText(limit); }},
    };
    return table;
}

struct ReaderCase {
    std::size_t reader;
    std::size_t hostile;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReaderCase.
void PrintTo(const ReaderCase& testCase, std::ostream* output) {
    *output << readers()[testCase.reader].name << "_" << hostileFiles()[testCase.hostile].name;
}

// Five readers times four hostile files give 20 cases.
std::vector<ReaderCase> allCases() {
    std::vector<ReaderCase> cases;
    for (std::size_t reader = 0; reader < readers().size(); ++reader)
        for (std::size_t hostile = 0; hostile < hostileFiles().size(); ++hostile) cases.push_back({reader, hostile});
    return cases;
}

class HostileFiles : public testing::TestWithParam<ReaderCase> {};

}

TEST_P(HostileFiles, AreRefusedUnreadWithoutWaiting) {
    const Reader& reader = readers()[GetParam().reader];
    const Hostile& hostile = hostileFiles()[GetParam().hostile];
    if (hostile.needsPipes && !canMakePipes) GTEST_SKIP() << noPipes;
    TemporaryFolder root;
    const fs::path file = reader.location(root.path());
    fs::create_directories(file.parent_path());
    hostile.make(file, reader.limit);

    // The launch policy matters: a deferred task would not start until get(), and wait_for would
    // never report a timeout.
    auto outcome = std::async(std::launch::async, [&]() -> std::string {
        try {
            reader.read(root.path(), file);
        } catch (const std::exception& error) {
            return error.what();
        }
        // Holds none of the refusal texts, so a reader that returns normally fails the check
        // below.
        return "read";
    });
    if (outcome.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // FAIL returns from the test, and the future's destructor then waits for the thread.
        // Without this release a blocked reader would hang the whole run.
        releaseWaitingReader(file);
        FAIL() << "the reader waited on the file";
    }
    const std::string error = outcome.get();
    EXPECT_NE(error.find(hostile.refusal(reader.limit)), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, which
                             // binds the name fields of both tables. An example is
                             // PatientFile_Pipe.
                             return std::string(readers()[info.param.reader].name) + "_" +
                                    hostileFiles()[info.param.hostile].name;
                         });

TEST(HostileFiles, SettingsOpenEmptyAndAreReplacedByTheNextSave) {
    for (const Hostile& hostile : hostileFiles()) {
        if (std::string_view(hostile.name) == "Folder") continue;  // a folder cannot be saved over
        if (hostile.needsPipes && !canMakePipes) continue;
        TemporaryFolder root;
        const fs::path file = root.path() / "settings.json";
        hostile.make(file, maxJsonBodyBytes);
        auto opened = std::async(std::launch::async, [&] {
            SettingsStore store(file);
            // Asked before set, which would fill the very key being checked.
            const bool empty = !store.get("practice");
            store.set("practice", "Maple Dental");
            store.save();
            return empty;
        });
        if (opened.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            releaseWaitingReader(file);
            FAIL() << hostile.name << ": the settings waited on the file";
        }
        EXPECT_TRUE(opened.get()) << hostile.name;
        // The path must now hold an ordinary file: a save that wrote into the pipe or through the
        // link to the device would leave no such text to read back.
        EXPECT_EQ(readText(file), "{\n  \"practice\": \"Maple Dental\"\n}") << hostile.name;
    }
}

TEST(HostileFiles, TheLimitIsTheLargestSizeRead) {
    TemporaryFolder root;
    const fs::path file = root.path() / "list.csv";
    writeText(file, "Name\nAnn\n");
    std::string buffer;
    // The file has 9 bytes, so a limit of 4 refuses it, while the limit of 9 below equals its size
    // and still passes.
    const FileRead read = readRegularFile(file, buffer, 4);
    EXPECT_EQ(read.status.kind, FileStatus::Kind::tooLarge);
    EXPECT_EQ(read.status.errorText, "it is larger than 4 bytes, the most it may hold");
    EXPECT_TRUE(readRegularFile(file, buffer, 9).status.done());
}
