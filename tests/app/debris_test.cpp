/*
 * Checks what atomic writes and scratch folders leave on disk, both after normal use and after a
 * run that was cut short. Whole directory listings are compared, so a stray temporary file fails a
 * test just as a missing file does. Leftovers are made by hand under the names an interrupted run
 * would give them, and then the cleanup functions are called. The scratch folder test first points
 * the system's temporary folder at its own, so the cleanup works on nothing else.
 */
#include "app/platform/atomic_file.hpp"
#include "app/platform/scratch_folder.hpp"
#include "app/stores/office_templates.hpp"

#include "temporary_folder.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace tessaline::app;
namespace fs = std::filesystem;

namespace {

// Sorted because directory_iterator gives entries in no set order. Names that start with a dot are
// listed too, which is what brings hidden temporary files to light.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Points the system's temporary folder at a test's own for as long as it lives.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const fs::path& folder) {
        // The value is copied before the variable is changed, since getenv's pointer may not
        // outlive that change. The optional keeps "was not set" apart from "was set to an empty
        // text", so the destructor can restore either.
        if (const char* given = std::getenv(temporaryFolderVariable)) previous_ = given;
        setEnvironment(temporaryFolderVariable, folder.string());
    }
    ~OwnTemporaryFolder() {
        if (previous_)
            setEnvironment(temporaryFolderVariable, *previous_);
        else
            unsetEnvironment(temporaryFolderVariable);
    }

private:
    std::optional<std::string> previous_;
};

}

TEST(AtomicWrites, KeepTheFilesPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permissions; this runs on Linux";
#endif
    TemporaryFolder folder;
    const fs::path file = folder.path() / "settings.json";
    writeFileAtomically(file, "first");
    // Set between the two writes, so the second one has to carry over a mode that it did not
    // choose itself.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomically(file, "second");
    EXPECT_EQ(readText(file), "second");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicWrites, LeaveOnlyTheFiles) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "settings.json";
    writeFileAtomically(file, "first");
    writeFileAtomically(file, "second");
    EXPECT_EQ(readText(file), "second");

    writeNewFilesAtomically(folder.path(), {{"a.odt", "a"}, {"b.odt", "b"}});
    EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"a.odt", "b.odt", "settings.json"}));
}

TEST(AtomicWrites, NewFilesNeverReplaceOneTakenMeanwhile) {
    TemporaryFolder folder;
    writeText(folder.path() / "b.odt", "an earlier letter");
    EXPECT_THROW(writeNewFilesAtomically(folder.path(), {{"a.odt", "a"}, {"b.odt", "b"}}), FileError);
    EXPECT_EQ(readText(folder.path() / "b.odt"), "an earlier letter");
    // The group of files is not rolled back: a.odt was written before b.odt turned out to be
    // taken, and it stays. The listing below shows that b.odt's temporary file is gone.
    EXPECT_EQ(readText(folder.path() / "a.odt"), "a");
    EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"a.odt", "b.odt"}));
}

TEST(AtomicWrites, WhatAnInterruptedWriteLeftGoesByItsTargetsName) {
    TemporaryFolder folder;
    const fs::path data = folder.path();
    // A leftover is named with a dot, its target's name, ".tmp-" and ten characters. notes.txt is
    // no template and other.odt is not the file asked about, so their leftovers must survive the
    // two cleanups.
    for (const char* name :
         {"templates/.consent_form.ott.tmp-a1b2c3d4e5", "templates/.notes.txt.tmp-a1b2c3d4e5",
          "templates/consent_form.ott", "plan.odt", ".plan.odt.tmp-0123456789", ".other.odt.tmp-0123456789"})
        writeText(data / name, "x");
    removeInterruptedTemplateWrites(data);
    EXPECT_EQ(entriesOf(data / "templates"),
              (std::vector<std::string>{".notes.txt.tmp-a1b2c3d4e5", "consent_form.ott"}));
    removeInterruptedWritesOf(data / "plan.odt");
    EXPECT_EQ(entriesOf(data), (std::vector<std::string>{".other.odt.tmp-0123456789", "plan.odt", "templates"}));
}

TEST(ScratchFolders, OnlyThoseOfEndedRunsAreRemoved) {
    TemporaryFolder folder;
    // The order of these three matters: the scratch folder must be made after the variable is
    // changed, and at the end it goes first, then the variable is restored, then the folder is
    // deleted.
    OwnTemporaryFolder temporary(folder.path());
    const ScratchFolder running(pdfScratchPrefix);
    const std::string gone = "999999999";  // past any process id the system gives
    const std::string alive = std::to_string(::getpid());
    const auto make = [&](const std::string& name, bool withLock) {
        fs::create_directories(folder.path() / name);
        if (withLock) writeText(folder.path() / name / ".running", "");
        writeText(folder.path() / name / "document.odt", "x");
    };
    // With a ".running" file that nobody holds, a folder goes even if its process id is alive
    // (ended2). Without that file the process id decides: nolock goes, while making stays because
    // its run may still be setting it up.
    make("tessaline-pdf-" + gone + "-ended1", true);
    make("tessaline-pdf-" + alive + "-ended2", true);
    make("tessaline-pdf-" + gone + "-nolock", false);
    make("tessaline-pdf-" + alive + "-making", false);
    // These come close to the pattern but must stay: a suffix longer than six characters, a
    // process id that is no number, another prefix, and a plain file.
    make("tessaline-pdf-" + gone + "-other-length", true);
    make("tessaline-pdf-ab-cdefgh", true);
    make("tessaline-app-" + gone + "-ended3", true);
    writeText(folder.path() / ("tessaline-pdf-" + gone + "-a1file"), "a file, not a folder");

    removeAbandonedScratchFolders(pdfScratchPrefix);
    std::vector<std::string> kept = {running.path().filename().string(),        "tessaline-pdf-" + alive + "-making",
                                     "tessaline-pdf-" + gone + "-other-length", "tessaline-pdf-ab-cdefgh",
                                     "tessaline-app-" + gone + "-ended3",       "tessaline-pdf-" + gone + "-a1file"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entriesOf(folder.path()), kept);
    EXPECT_TRUE(fs::exists(running.path() / ".running"));
}
