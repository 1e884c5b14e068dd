/*
 * Checks how paths, file identities and command lines are turned into text or compared, and how a
 * program is run. Files are written atomically and read back through the folder reader, so a name
 * has to survive both the conversion and the file system. The URL and quoting rules are tables of
 * input and expected text, while the program tests start real processes that write to a log.
 */
#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "app/platform/run_program.hpp"
#include "temporary_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::app {
namespace {

// Office and patient names become file names; each must come back as the text it was.
TEST(PathText, NamesWithAccentsRoundTripThroughTheFolder) {
    const std::vector<std::string> names = {"Amélie Côté.json", "Łukasz Żółć.odt", "Ærø — reçu.txt", "陈 明.json",
                                            "plain.json"};
    TemporaryFolder folder;
    for (const std::string& name : names) {
        EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
        // Each file holds its own name, so the read below also shows that the name listed leads to
        // the right file.
        writeFileAtomically(folder.path() / pathFromUtf8(name), name);
    }
    std::vector<std::string> listed;
    FolderReader reader(folder.path());
    std::string buffer;
    // The loop also ends when the folder cannot be read further, so the status after it tells a
    // full listing from a broken one.
    while (const auto name = reader.nextRegularFile()) {
        listed.emplace_back(*name);
        const FileRead read = reader.read(*name, buffer, maxReadBytes);
        ASSERT_TRUE(read.status.done()) << *name << ": " << read.status.errorText;
        // The buffer is shared by all reads and may be longer than the file, so only its first
        // read.size bytes count.
        EXPECT_EQ(buffer.substr(0, read.size), *name);
    }
    EXPECT_TRUE(reader.status().done()) << reader.status().errorText;
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

// Bytes outside ASCII are escaped one by one, so é becomes %C3%A9, and a percent sign becomes %25.
// A path starting with a drive letter gets an extra slash in front.
TEST(PathText, FileUrlsEscapeWhatAUrlCannotHold) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/tmp/tessaline-pdf/profile", "file:///tmp/tessaline-pdf/profile"},
        {"/home/ada lee/Amélie", "file:///home/ada%20lee/Am%C3%A9lie"},
        {"C:/Users/Ada Lee/AppData/Local/Temp/a#b%c", "file:///C:/Users/Ada%20Lee/AppData/Local/Temp/a%23b%25c"},
    };
    for (const auto& test : cases) EXPECT_EQ(fileUrl(pathFromUtf8(test.path)), test.url) << test.path;
}

// Two paths name the same file exactly when their identities are equal, whatever their text.
TEST(FileIdentities, FollowTheFileNotItsName) {
    TemporaryFolder folder;
    writeFileAtomically(folder.path() / "plan.odt", "plan");
    writeFileAtomically(folder.path() / "other.odt", "other");
    std::filesystem::create_directories(folder.path() / "sub");
    const auto plan = fileIdentity(folder.path() / "plan.odt");
    ASSERT_TRUE(plan.has_value());
    // The folder "sub" must exist, because the system may look it up before stepping back out of
    // it.
    EXPECT_EQ(fileIdentity(folder.path() / "." / "sub" / ".." / "plan.odt"), plan);
    EXPECT_NE(fileIdentity(folder.path() / "other.odt"), plan);
    EXPECT_NE(fileIdentity(folder.path()), plan);
    EXPECT_EQ(fileIdentity(folder.path() / "missing.odt"), std::nullopt);
}

// What a Windows program's C runtime splits back into the same arguments.
TEST(WindowsCommandLine, QuotesByTheRuntimeRules) {
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {{"soffice", "--headless"}, R"(soffice --headless)"},
        {{"a b", ""}, R"("a b" "")"},
        {{R"(say "hi")"}, R"("say \"hi\"")"},
        {{R"(C:\Temp\)"}, R"(C:\Temp\)"},
        {{R"(C:\My Files\)"}, R"("C:\My Files\\")"},
        {{R"(a\"b c)"}, R"("a\\\"b c")"},
        {{R"(a\\b c)"}, R"("a\\b c")"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const auto& test : cases) EXPECT_EQ(windowsCommandLine(test.arguments), test.line) << test.line;
}

#ifdef _WIN32
const std::vector<std::string> failing = {"cmd", "/c", "echo out & echo err 1>&2 & exit 3"};
#else
const std::vector<std::string> failing = {"sh", "-c", "echo out; echo err >&2; exit 3"};
#endif

TEST(RunProgram, ReportsTheStatusAndKeepsTheOutput) {
    TemporaryFolder folder;
    const auto log = folder.path() / "run.log";
    const ProgramRun run = runProgram(failing, log, 60);
    EXPECT_EQ(run.kind, ProgramRun::Kind::exited);
    EXPECT_EQ(run.status, 3);
    // The Windows echo ends lines with a carriage return and keeps the space before the ampersand,
    // so both are stripped to compare one text on every platform.
    std::string output = readFileBytes(log);
    std::erase(output, '\r');
    std::erase(output, ' ');
    EXPECT_EQ(output, "out\nerr\n");
}

// A program that never started must not look like one that ran and exited with an error status.
TEST(RunProgram, TellsAMissingProgram) {
    TemporaryFolder folder;
    EXPECT_EQ(runProgram({"tessaline-no-such-program", "--version"}, folder.path() / "run.log", 60).kind,
              ProgramRun::Kind::notFound);
}

}
}
