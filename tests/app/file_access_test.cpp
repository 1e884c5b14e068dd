/*
 * Checks which paths FileAccess lets a caller read, write or save, and that a refused call changes
 * no file. Confinement builds a fresh folder tree for each test and grants a few paths, as file
 * dialogs would. Three parameterised suites then run tables of cases through readBytes, writeBytes
 * and saveBytes: expand turns a case's markers into real paths, and expectedContent decides
 * whether the call must succeed or be refused. Both write suites share expectWriteConfined, which
 * compares the tree before and after a refusal. Two single tests cover a missing file and a data
 * folder that is itself reached through a link.
 */
#include "app/stores/file_access.hpp"

#include "temporary_folder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using tessaline::app::FileAccess;
using tessaline::app::FileError;
namespace fs = std::filesystem;

namespace {

// root/
//   share/com.vantorel.tessaline/        the data folder
//     settings.json, submissions/a.json
//     escape -> root/outside.txt, escape-folder -> root/share/com.vantorel.tessaline-evil,
//     inner-link -> settings.json
//   share/com.vantorel.tessaline-evil/secret.txt
//   outside.txt, picked.png (picked in an open dialog), saved.odt (named in a save dialog)
//   and the data folder's templates/named.ott, named in a save dialog too
class Confinement : public testing::Test {
protected:
    void SetUp() override {
        data = folder.path() / "share" / "com.vantorel.tessaline";
        evil = folder.path() / "share" / "com.vantorel.tessaline-evil";
        writeText(data / "settings.json", "settings");
        writeText(data / "submissions" / "a.json", "patient");
        writeText(evil / "secret.txt", "secret");
        writeText(folder.path() / "outside.txt", "outside");
        writeText(folder.path() / "picked.png", "picked");
        if (canMakeSymbolicLinks) {
            // The links come after the files because the data folder has to exist before a link
            // can be made in it.
            fs::create_symlink(folder.path() / "outside.txt", data / "escape");
            fs::create_symlink(evil, data / "escape-folder");
            // A relative target is resolved from the link's own folder, so this one leads to the
            // data folder's settings.json.
            fs::create_symlink("settings.json", data / "inner-link");
        }
        // The two kinds of grant are kept apart: picked.png may be read, yet the write and save
        // tables expect it to be refused. saved.odt does not exist yet, so its grant covers a file
        // still to be created.
        access.allowReading(folder.path() / "picked.png");
        access.allowWriting(folder.path() / "saved.odt");
        // This grant is made so that the tables can show it is not enough: writing and saving to
        // this path are both expected to be refused.
        access.allowWriting(data / "templates" / "named.ott");
    }

    // Case paths name the temporary root as "<root>" and the data folder as "<data>".
    std::string expand(std::string path) const {
        // Only the first occurrence of each marker is replaced. "<data>/../../picked.png" becomes
        // root/share/com.vantorel.tessaline/../../picked.png; the dots are left in place, so
        // resolving them is up to FileAccess.
        for (auto [marker, value] : {std::pair{"<root>", folder.path()}, std::pair{"<data>", data}}) {
            if (auto at = path.find(marker); at != std::string::npos) {
                path.replace(at, std::string(marker).size(), value.string());
            }
        }
        return path;
    }

    // Members are initialised in this order, and access needs folder's path, so folder must stay
    // above it.
    TemporaryFolder folder;
    fs::path data;
    fs::path evil;
    // The path is spelled out again because data is still empty here; SetUp assigns it only after
    // construction.
    FileAccess access{folder.path() / "share" / "com.vantorel.tessaline"};
};

}

// One row of a table. For writes, expectedContent is "new" where the call is allowed, as that is
// what both write suites pass in.
struct AccessCase {
    const char* name;
    const char* path;
    const char* expectedContent;  // null: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// AccessCase.
void PrintTo(const AccessCase& testCase, std::ostream* output) { *output << testCase.name; }

// Whether a case goes through one of the links SetUp makes.
bool throughALink(const AccessCase& testCase) {
    // This looks at the unexpanded path, and "escape" also matches "escape-folder/...". A case
    // using a link with another name, or reaching one through "<data>/", would not be recognised
    // and so not skipped.
    const std::string_view path = testCase.path;
    return path.starts_with("escape") || path.starts_with("inner-link");
}

class ReadConfinement : public Confinement, public testing::WithParamInterface<AccessCase> {};

TEST_P(ReadConfinement, AllowsOnlyTheDataFolderAndPickedFiles) {
    if (!canMakeSymbolicLinks && throughALink(GetParam())) GTEST_SKIP() << noSymbolicLinks;
    auto path = expand(GetParam().path);
    if (GetParam().expectedContent) {
        EXPECT_EQ(access.readBytes(path, 1024), GetParam().expectedContent);
        return;
    }
    // FAIL returns from the test without throwing by default, so the handler sees only what
    // readBytes throws. Checking the kind matters: a file that is merely missing also raises
    // FileError, but does not count as a refusal.
    try {
        access.readBytes(path, 1024);
        FAIL() << "read " << path;
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::refused) << error.what();
        EXPECT_TRUE(std::string(error.what()).starts_with("Access refused to ")) << error.what();
    }
}

// The sibling folder's name begins with the data folder's full name, so a plain text prefix
// comparison would wrongly let it through. The last argument names each test after its case, so
// names must be unique within the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadConfinement,
    testing::Values(
        AccessCase{"RelativeInside", "settings.json", "settings"},
        AccessCase{"RelativeNested", "submissions/a.json", "patient"},
        AccessCase{"AbsoluteInside", "<data>/settings.json", "settings"},
        AccessCase{"DotDotStayingInside", "submissions/../settings.json", "settings"},
        AccessCase{"SymlinkStayingInside", "inner-link", "settings"},
        AccessCase{"PickedInOpenDialog", "<root>/picked.png", "picked"},
        AccessCase{"PickedThroughDotDot", "<data>/../../picked.png", "picked"},
        AccessCase{"DotDotToSibling", "../com.vantorel.tessaline-evil/secret.txt", nullptr},
        AccessCase{"NestedDotDotToSibling", "submissions/../../com.vantorel.tessaline-evil/secret.txt", nullptr},
        AccessCase{"AbsoluteDotDot", "<data>/./../../outside.txt", nullptr},
        AccessCase{"SiblingSharingTheNamePrefix", "<root>/share/com.vantorel.tessaline-evil/secret.txt", nullptr},
        AccessCase{"SymlinkPointingOut", "escape", nullptr},
        AccessCase{"SymlinkedFolderPointingOut", "escape-folder/secret.txt", nullptr},
        AccessCase{"OutsideNeverPicked", "<root>/outside.txt", nullptr},
        AccessCase{"SystemFile", "/etc/passwd", nullptr}, AccessCase{"Empty", "", nullptr}),
    [](const testing::TestParamInfo<AccessCase>& info) { return info.param.name; });

// Maps each regular file to its content; folders are not recorded. The iterator does not descend
// into linked folders, but is_regular_file follows links, so "escape" appears under its own path
// with the content of outside.txt.
std::map<fs::path, std::string> filesUnder(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path()] = readText(entry.path());
        }
    }
    return files;
}

// A write through `write` lands whole where the case allows it, or is refused and changes nothing.
void expectWriteConfined(const AccessCase& testCase, const fs::path& root, const std::string& path,
                         const std::function<fs::path(const std::string&)>& write) {
    // The content is read from the path that write returns, since a relative case such as
    // "notes.odt" would otherwise be looked up in the working directory.
    if (testCase.expectedContent) {
        EXPECT_EQ(readText(write(path)), testCase.expectedContent);
        return;
    }
    // The snapshot covers the whole temporary root, so a stray write to the sibling folder or
    // outside.txt shows up as well.
    const auto before = filesUnder(root);
    try {
        write(path);
        FAIL() << "wrote " << path;
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::refused) << error.what();
        EXPECT_TRUE(std::string(error.what()).starts_with("Access refused to ")) << error.what();
    }
    EXPECT_EQ(filesUnder(root), before);
}

class WriteConfinement : public Confinement, public testing::WithParamInterface<AccessCase> {};

TEST_P(WriteConfinement, AllowsOnlyTheDataFolderAndSaveDialogFiles) {
    if (!canMakeSymbolicLinks && throughALink(GetParam())) GTEST_SKIP() << noSymbolicLinks;
    expectWriteConfined(GetParam(), folder.path(), expand(GetParam().path),
                        [&](const std::string& path) { return access.writeBytes(path, "new"); });
}

// Being inside the data folder is not enough here: settings.json and anything under submissions
// are refused, also through inner-link, so the link's target counts and not its name.
// "escape-folder/new.txt" does not exist yet, so its folder has to be resolved to see that it
// leads out.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteConfinement,
    testing::Values(AccessCase{"RelativeInside", "notes.odt", "new"},
                    AccessCase{"NewFolderInside", "letters/2024/b.odt", "new"},
                    AccessCase{"NamedInSaveDialog", "<root>/saved.odt", "new"},
                    AccessCase{"ProgramSettings", "settings.json", nullptr},
                    AccessCase{"ProgramSettingsThroughALink", "inner-link", nullptr},
                    AccessCase{"PatientFile", "submissions/a.json", nullptr},
                    AccessCase{"NewPatientFolder", "submissions/2024/b.json", nullptr},
                    AccessCase{"OfficeTemplateNamedInSaveDialog", "<data>/templates/named.ott", nullptr},
                    AccessCase{"PickedForReadingOnly", "<root>/picked.png", nullptr},
                    AccessCase{"DotDotToSibling", "../com.vantorel.tessaline-evil/secret.txt", nullptr},
                    AccessCase{"SymlinkPointingOut", "escape", nullptr},
                    AccessCase{"SymlinkedFolderPointingOut", "escape-folder/new.txt", nullptr},
                    AccessCase{"SiblingSharingTheNamePrefix", "<root>/share/com.vantorel.tessaline-evil/new.txt",
                               nullptr},
                    AccessCase{"OutsideNeverNamed", "<root>/other.odt", nullptr}),
    [](const testing::TestParamInfo<AccessCase>& info) { return info.param.name; });

// Documents (PDFs, exported templates, letters) go only where a save dialog of this run named.
class SaveConfinement : public Confinement, public testing::WithParamInterface<AccessCase> {};

// No case in this table goes through a link, so there is no skip; one that did would need the
// check the other two suites make.
TEST_P(SaveConfinement, AllowsOnlySaveDialogFilesThatAreNotTheProgramsOwn) {
    expectWriteConfined(GetParam(), folder.path(), expand(GetParam().path),
                        [&](const std::string& path) { return access.saveBytes(path, "new"); });
}

// "notes.odt" marks the difference from writeBytes, which accepts it without a grant.
// "<data>/../../saved.odt" leads to root/saved.odt, so a grant must match however the path is
// written.
INSTANTIATE_TEST_SUITE_P(Cases, SaveConfinement,
                         testing::Values(AccessCase{"NamedInSaveDialog", "<root>/saved.odt", "new"},
                                         AccessCase{"NamedThroughDotDot", "<data>/../../saved.odt", "new"},
                                         AccessCase{"InsideTheDataFolderNeverNamed", "notes.odt", nullptr},
                                         AccessCase{"ProgramSettings", "settings.json", nullptr},
                                         AccessCase{"PatientFile", "submissions/a.json", nullptr},
                                         AccessCase{"OfficeTemplateNamedInSaveDialog", "<data>/templates/named.ott",
                                                    nullptr},
                                         AccessCase{"PickedForReadingOnly", "<root>/picked.png", nullptr},
                                         AccessCase{"OutsideNeverNamed", "<root>/other.odt", nullptr}),
                         [](const testing::TestParamInfo<AccessCase>& info) { return info.param.name; });

// The submissions folder exists and may be read, so the path passes the access check and only the
// absent file is left to report.
TEST_F(Confinement, MissingFileIsReportedAsMissing) {
    try {
        access.readBytes("submissions/none.json", 1024);
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::missing) << error.what();
    }
}

TEST(ConfinementThroughSymlink, DataFolderReachedThroughASymlinkStaysUsable) {
    if (!canMakeSymbolicLinks) GTEST_SKIP() << noSymbolicLinks;
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "real");
    fs::create_symlink(folder.path() / "real", folder.path() / "data");
    writeText(folder.path() / "real" / "settings.json", "settings");
    writeText(folder.path() / "outside.txt", "outside");
    // The data folder is given by its link name, while the second read below uses the real one.
    // Both must resolve to the same place for that read to be allowed.
    FileAccess access(folder.path() / "data");

    EXPECT_EQ(access.readBytes("settings.json", 1024), "settings");
    EXPECT_EQ(access.readBytes((folder.path() / "real" / "settings.json").string(), 1024), "settings");
    // The parent of both "data" and "real" is the temporary root, so this path leads to an
    // existing outside.txt whichever name it starts from.
    EXPECT_THROW(access.readBytes("../outside.txt", 1024), FileError);
}
