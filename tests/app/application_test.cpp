#include "app/application.hpp"
#include "app/platform/data_folder.hpp"

#include "temporary_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <string_view>

using namespace tessaline::app;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Native dialogs that keep their callback, so a test answers them later as a user would.
class HeldDialogs : public Dialogs {
public:
    void openFile(const std::vector<FileFilter>& filters, PathCallback done) override {
        lastFilters = filters;
        pending = std::move(done);
    }
    void saveFile(const std::string& defaultName, const std::vector<FileFilter>& filters, PathCallback done) override {
        lastDefaultName = defaultName;
        lastFilters = filters;
        pending = std::move(done);
    }

    // Holds the callback of the latest dialog only; a second request before the answer replaces
    // it. A test calls it after a dialog request has been made.
    PathCallback pending;
    std::string lastDefaultName;
    std::vector<FileFilter> lastFilters;
};

// Answers every open with an error text, so an open that succeeds in an automated run shows that
// the desktop opener was not asked.
class FailingOpener : public Opener {
public:
    std::string openFile(const std::string& path) override {
        opened.push_back(path);
        return "No application is registered for this file";
    }
    std::vector<std::string> opened;
};

// Answers every print at once with its preset PDF or error, keeping what it was asked to print.
class PresetPdfPrinter : public PdfPrinter {
public:
    void printToPdf(const std::string& html, PdfCallback done) override {
        // Recorded before answering, so an empty list shows that a request was refused before any
        // printing began.
        printed.push_back(html);
        // With an error set, the callback gets an empty PDF together with the error text.
        done(error.empty() ? pdf : std::string(), error);
    }
    std::string pdf = "%PDF-1.5 test";
    std::string error;
    std::vector<std::string> printed;
};

// A constant time keeps whatever depends on the clock the same from run to run.
class FixedClock : public Clock {
public:
    int64_t nowMilliseconds() const override { return 1709640000000; }
};

// The path as the page's encodeURIComponent sends it.
std::string pathQuery(const fs::path& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string query = "path=";
    // Read as unsigned so that bytes of 128 and above, as in UTF-8 names, stay positive for
    // std::isalnum and for the shift below.
    for (unsigned char character : path.string()) {
        // Letters, digits and these marks pass unchanged; the slash does not, so "/tmp/plan 1.odt"
        // becomes "path=%2Ftmp%2Fplan%201.odt".
        if (std::isalnum(character) || std::string_view("-_.!~*'()").find(character) != std::string_view::npos) {
            query += static_cast<char>(character);
        } else {
            query += '%';
            // High four bits first, then the low four: a space is 0x20 and gives "20".
            query += digits[character >> 4];
            query += digits[character & 15];
        }
    }
    return query;
}

struct Answer {
    // Counts the callback's runs, so a request answered twice is noticed as well as one never
    // answered.
    int calls = 0;
    ApiResponse response;
    // Throws when the body is not JSON, so a file's raw bytes are read from response.body instead.
    Json json() const { return Json::parse(response.body); }
    // Empty when the answer is a JSON object without an "error" member.
    std::string error() const { return json().value("error", ""); }
};

class ApplicationTest : public testing::Test {
protected:
    // For requests answered before handle returns. A test of a held dialog calls handle itself,
    // since the answer comes later there.
    Answer call(Application& application, std::string method, std::string path, std::string body = "",
                std::string query = "") {
        // Shared with the callback, so one that runs after this method has returned still writes
        // to live memory.
        auto answer = std::make_shared<Answer>();
        application.handle(ApiRequest{std::move(method), std::move(path), std::move(query), std::move(body)},
                           [answer](ApiResponse response) {
                               ++answer->calls;
                               answer->response = std::move(response);
                           });
        // An EXPECT rather than an ASSERT, because GoogleTest's fatal assertions return without a
        // value and cannot be used in a function that returns one.
        EXPECT_EQ(answer->calls, 1) << "the request was not answered exactly once";
        return *answer;
    }
    Answer post(Application& application, std::string path, const Json& body) {
        return call(application, "POST", std::move(path), body.dump());
    }

    TemporaryFolder folder;
    // Only a path: the folder is not created here, which lets tests check that reading alone does
    // not create it. It is built from `folder`, so it must be declared after it.
    fs::path data = folder.path() / "com.vantorel.tessaline";
    HeldDialogs dialogs;
    FailingOpener opener;
    FixedClock clock;
};

class AutomatedApplication : public ApplicationTest {
protected:
    // Built after the base fixture's members and destroyed before them, so the dialogs, opener and
    // clock passed to it exist for its whole life. The last argument turns automation on.
    Application application{data, dialogs, opener, clock, true};
};

class NativeApplication : public ApplicationTest {
protected:
    Application application{data, dialogs, opener, clock, false};
};

}

TEST_F(NativeApplication, UnknownRouteAnswers404WithItsName) {
    auto answer = post(application, "/api/nothing/here", Json::object());
    EXPECT_EQ(answer.response.status, 404);
    EXPECT_EQ(answer.error(), "Unknown API route: POST /api/nothing/here");
}

// Native dialogs and the desktop opener must run on the main loop; anything that parses, generates
// or saves must not, or a large request freezes the window. A list's progress and cancel only read
// or set the run's state, and must not wait behind the worker.
TEST_F(AutomatedApplication, OnlyDesktopRoutesAnswerOnTheMainLoop) {
    // The last value is the expected answer of answersOnMainLoop. The automated fixture is used
    // because the table includes the automation routes. An unknown route belongs to the main loop
    // as well.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"POST", "/api/dialog/open", true},         {"POST", "/api/dialog/save", true},
        {"POST", "/api/opener/open", true},         {"POST", "/api/print/pdf", true},
        {"POST", "/api/automation/dialog", true},   {"GET", "/api/automation/opened", true},
        {"GET", "/api/automation/printed", true},   {"POST", "/api/nothing/here", true},
        {"POST", "/api/settings/load", false},      {"POST", "/api/settings/save", false},
        {"POST", "/api/settings/identity", false},  {"POST", "/api/files/read", false},
        {"POST", "/api/files/write", false},        {"POST", "/api/submissions/save", false},
        {"POST", "/api/submissions/list", false},   {"POST", "/api/submissions/load", false},
        {"POST", "/api/submissions/delete", false}, {"POST", "/api/documents/generate", false},
        {"POST", "/api/batch/preview", false},      {"POST", "/api/batch/start", false},
        {"POST", "/api/batch/progress", true},      {"POST", "/api/batch/cancel", true},
    };
    for (const auto& [method, path, mainLoop] : cases) {
        // Only asks where the route would be answered; the request itself is not carried out.
        EXPECT_EQ(application.answersOnMainLoop({method, path, "", ""}), mainLoop) << method << " " << path;
    }
}

// A known path with another method gives 405, which sets it apart from the 404 of an unknown path.
TEST_F(NativeApplication, KnownRouteWithTheWrongMethodIsRefused) {
    auto answer = call(application, "GET", "/api/settings/load");
    EXPECT_EQ(answer.response.status, 405);
    EXPECT_FALSE(answer.error().empty());
}

// Without automation these routes answer 404, just as an unknown path does, rather than a refusal
// that would tell of them.
TEST_F(NativeApplication, AutomationRoutesDoNotExistInANormalRun) {
    EXPECT_FALSE(application.automation());
    EXPECT_EQ(post(application, "/api/automation/dialog", Json{{"open", "/tmp/a.png"}}).response.status, 404);
    EXPECT_EQ(call(application, "GET", "/api/automation/opened").response.status, 404);
    EXPECT_EQ(call(application, "GET", "/api/automation/printed").response.status, 404);
}

struct MalformedBodyCase {
    const char* name;
    const char* body;
    // Only the beginning is compared, because the details after it come from the JSON parser or
    // the record check.
    const char* errorStart;
};

// Lets GoogleTest show the case by its name in messages instead of dumping the struct.
void PrintTo(const MalformedBodyCase& testCase, std::ostream* output) { *output << testCase.name; }

class MalformedBody : public NativeApplication, public testing::WithParamInterface<MalformedBodyCase> {};

TEST_P(MalformedBody, Answers400WithAReadableText) {
    auto answer = call(application, "POST", "/api/settings/save", GetParam().body);
    EXPECT_EQ(answer.response.status, 400);
    EXPECT_TRUE(answer.error().starts_with(GetParam().errorStart)) << answer.error();
    // A refused save must leave nothing on disk, not even an empty settings file.
    EXPECT_FALSE(fs::exists(data / "settings.json"));
}

// The cases fail at successive stages: parsing, being an object, having the member, and the
// record's own check. GoogleTest allows only letters, digits and underscores in the names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBody,
    testing::Values(MalformedBodyCase{"Truncated", R"({"settings": {)", "The request body is not valid JSON: "},
                    MalformedBodyCase{"NotJson", "settings=1", "The request body is not valid JSON: "},
                    MalformedBodyCase{"NotAnObject", "[1, 2]", "The request body must be a JSON object"},
                    MalformedBodyCase{"MissingMember", "{}", "The request has no \"settings\""},
                    MalformedBodyCase{"WrongRecord", R"({"settings": {"dentists": 3}})", "Invalid settings: "}),
    [](const testing::TestParamInfo<MalformedBodyCase>& info) { return info.param.name; });

// {"a": [[…]], "b": [[…]]}, the whole text nested `levels` deep.
std::string nestedBody(int levels) {
    // The outer object is one level itself, hence levels - 1: three levels give {"a": [[]], "b":
    // [[]]}. The second member starts again from the object's level, so nestedBody(512) opens 1023
    // brackets yet is only 512 deep, and a check that counted brackets instead of depth would
    // wrongly refuse it.
    const std::string arrays = std::string(levels - 1, '[') + std::string(levels - 1, ']');
    return R"({"a": )" + arrays + R"(, "b": )" + arrays + "}";
}

TEST_F(NativeApplication, BodiesNestedDeeperThanAnyRecordAreRefusedOnEveryRoute) {
    // Far beyond the limit, so a parser that recursed once per level could run out of stack before
    // it answered.
    const std::string deep = nestedBody(100000);
    // The file writing route is not in the list because its body is the file's raw content, not
    // JSON.
    for (const char* path :
         {"/api/settings/load", "/api/settings/save", "/api/settings/identity", "/api/files/read", "/api/dialog/open",
          "/api/dialog/save", "/api/opener/open", "/api/submissions/save", "/api/submissions/list",
          "/api/submissions/load", "/api/submissions/delete", "/api/documents/generate"}) {
        auto answer = call(application, "POST", path, deep);
        EXPECT_EQ(answer.response.status, 400) << path;
        EXPECT_EQ(answer.error(), "The request body is not valid JSON: parse error: JSON nested deeper than 512 levels")
            << path;
    }
    // The limit itself: 512 levels pass, and the unknown members "a" and "b" do no harm; one level
    // more is refused.
    EXPECT_EQ(call(application, "POST", "/api/submissions/list", nestedBody(512)).response.status, 200);
    EXPECT_EQ(call(application, "POST", "/api/submissions/list", nestedBody(513)).response.status, 400);
}

TEST_F(NativeApplication, BodiesLargerThanAnyRequestAreRefusedUnread) {
    // Spaces alone are not valid JSON either and would give 400 if parsed; the 413 shows that the
    // size is checked first.
    auto answer = call(application, "POST", "/api/settings/save", std::string(33 * 1024 * 1024, ' '));
    EXPECT_EQ(answer.response.status, 413);
    EXPECT_EQ(answer.error(), "The request body is larger than 32 MB");
}

TEST_F(NativeApplication, SettingsLoadBeforeAnySaveGivesTheDefaults) {
    auto answer = post(application, "/api/settings/load", Json::object());
    EXPECT_EQ(answer.response.status, 200);
    // Json keeps the order of members and compares it too, so this also fixes the order in which
    // they are sent.
    EXPECT_EQ(answer.json(), (Json{{"settings",
                                    {{"practice", {{"name", ""}, {"address_lines", Json::array()}}},
                                     {"dentists", Json::array()},
                                     {"default_dentist_id", nullptr}}},
                                   {"default_dentist", nullptr}}));
    // Loading must not create the data folder; that is left to the first write.
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(NativeApplication, SavedSettingsAreWrittenAndLoadedWithTheDefaultDentist) {
    Json record = {{"practice", {{"name", "Smile"}, {"address_lines", {"1 Bank St"}}}},
                   {"dentists", {{{"id", 1}, {"name", "Dr. A"}}, {{"id", 3}, {"name", "Dr. C"}}}},
                   {"default_dentist_id", 2}};
    EXPECT_EQ(post(application, "/api/settings/save", Json{{"settings", record}}).json(), Json::object());
    EXPECT_TRUE(fs::exists(data / "settings.json"));

    auto loaded = post(application, "/api/settings/load", Json::object()).json();
    // Converted to the sorted JSON type so that only the content counts, not the order of members.
    EXPECT_EQ(nlohmann::json(loaded["settings"]), nlohmann::json(record));
    EXPECT_EQ(loaded["default_dentist"]["id"], 1);
}

// No default dentist is stored and the request names none, so the only dentist in the list is
// used. The missing address and contact come back as empty strings, and the footer holds just the
// name.
TEST_F(NativeApplication, IdentityCarriesTheLogoAsMimeAndBase64) {
    Json practice = {{"name", "Smile"}, {"logo_b64", "iVBORw0KGgo="}, {"logo_mime", "image/png"}};
    post(application, "/api/settings/save",
         Json{{"settings", {{"practice", practice}, {"dentists", {{{"id", 2}, {"name", "Dr. B"}}}}}}});

    EXPECT_EQ(post(application, "/api/settings/identity", Json{{"dentist_id", nullptr}}).json(),
              (Json{{"name", "Smile"},
                    {"address", ""},
                    {"contact", ""},
                    {"footer", "Smile"},
                    {"dentist", "Dr. B"},
                    {"logo", {{"mime", "image/png"}, {"b64", "iVBORw0KGgo="}}}}));
    // An id that matches nobody gives the neutral text, not the first dentist; an id sent as text
    // is refused outright.
    EXPECT_EQ(post(application, "/api/settings/identity", Json{{"dentist_id", 9}}).json()["dentist"], "Your Dentist");
    EXPECT_EQ(post(application, "/api/settings/identity", Json{{"dentist_id", "2"}}).response.status, 400);
}

TEST_F(NativeApplication, IdentityWithoutALogoAnswersNull) {
    EXPECT_TRUE(post(application, "/api/settings/identity", Json::object()).json()["logo"].is_null());
}

TEST_F(NativeApplication, FilesInsideTheDataFolderAreReadAndWritten) {
    // The body is the file's bytes, so the path travels in the query. "%2F" and "%20" must be
    // decoded, and the missing "exports" folder created. The length 8 is given because the data
    // begins with a zero byte, where a plain C string would end.
    auto written = call(application, "POST", "/api/files/write", std::string("\x00\x01 bytes", 8),
                        "path=exports%2Fnotes%20one.bin");
    EXPECT_EQ(written.response.status, 200);
    EXPECT_EQ(readText(data / "exports" / "notes one.bin"), std::string("\x00\x01 bytes", 8));

    auto read = post(application, "/api/files/read", Json{{"path", "exports/notes one.bin"}});
    EXPECT_EQ(read.response.status, 200);
    // A file comes back as raw bytes, not wrapped in JSON; the zero byte must survive both ways.
    EXPECT_EQ(read.response.contentType, "application/octet-stream");
    EXPECT_EQ(read.response.body, std::string("\x00\x01 bytes", 8));
}

TEST_F(NativeApplication, FileRouteFailuresAnswerReadableErrors) {
    // The file exists, so the refusal below is due to its place outside the data folder and not to
    // its absence.
    writeText(folder.path() / "outside.txt", "outside");
    auto refused = post(application, "/api/files/read", Json{{"path", (folder.path() / "outside.txt").string()}});
    EXPECT_EQ(refused.response.status, 403);
    EXPECT_TRUE(refused.error().starts_with("Access refused to ")) << refused.error();

    // A missing file inside the data folder gives 404; a path of the wrong type, a missing path
    // and a broken percent escape give 400.
    EXPECT_EQ(post(application, "/api/files/read", Json{{"path", "missing.json"}}).response.status, 404);
    EXPECT_EQ(post(application, "/api/files/read", Json{{"path", 4}}).response.status, 400);
    EXPECT_EQ(call(application, "POST", "/api/files/write", "x").response.status, 400);
    EXPECT_EQ(call(application, "POST", "/api/files/write", "x", "path=%zz").response.status, 400);
}

TEST_F(NativeApplication, NativeDialogAnswersLaterAndItsFileBecomesReadable) {
    auto picked = folder.path() / "logo.png";
    writeText(picked, "png bytes");
    Json filters = Json::array({{{"name", "Images"}, {"extensions", {"png", "jpg"}}}});

    auto answer = std::make_shared<Answer>();
    // Calls handle directly, since call() would report a failure while the dialog is still open.
    application.handle(ApiRequest{"POST", "/api/dialog/open", "", Json{{"filters", filters}}.dump()},
                       [answer](ApiResponse response) {
                           ++answer->calls;
                           answer->response = std::move(response);
                       });
    // Nothing may be answered until the user has chosen; the filters must already have reached the
    // dialog.
    EXPECT_EQ(answer->calls, 0);
    ASSERT_EQ(dialogs.lastFilters.size(), 1u);
    EXPECT_EQ(dialogs.lastFilters[0].extensions, (std::vector<std::string>{"png", "jpg"}));

    // Stands for the user's choice. It completes the waiting request and also opens this one file,
    // which lies outside the data folder, for reading.
    dialogs.pending(picked.string());
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->json(), (Json{{"path", picked.string()}}));
    EXPECT_EQ(post(application, "/api/files/read", Json{{"path", picked.string()}}).response.body, "png bytes");
    // Picked for reading, not for writing.
    EXPECT_EQ(call(application, "POST", "/api/files/write", "x", pathQuery(picked)).response.status, 403);
}

// The opener accepts only a file that was named in a save dialog and then written, so both steps
// come first. After them the desktop's own error text must reach the page with status 500.
TEST_F(NativeApplication, OpenerFailureReachesThePage) {
    auto target = folder.path() / "plan.odt";
    auto answer = std::make_shared<Answer>();
    application.handle(ApiRequest{"POST", "/api/dialog/save", "", R"({"default_name": "plan.odt"})"},
                       [answer](ApiResponse response) { answer->response = std::move(response); });
    EXPECT_EQ(dialogs.lastDefaultName, "plan.odt");
    dialogs.pending(target.string());
    call(application, "POST", "/api/files/write", "odt", pathQuery(target));

    auto opened = post(application, "/api/opener/open", Json{{"path", target.string()}});
    EXPECT_EQ(opened.response.status, 500);
    EXPECT_EQ(opened.error(), "No application is registered for this file");
}

// Open and save answers wait in separate queues: the save dialog gets its path although an open
// answer was queued earlier, and the two open paths come out in the order they went in.
TEST_F(AutomatedApplication, QueuedAnswersGoToTheDialogOfTheirKindInOrder) {
    auto first = folder.path() / "first.png";
    auto second = folder.path() / "second.png";
    auto saved = folder.path() / "out.odt";
    EXPECT_EQ(post(application, "/api/automation/dialog", Json{{"open", first.string()}}).json(), Json::object());
    post(application, "/api/automation/dialog", Json{{"save", saved.string()}});
    post(application, "/api/automation/dialog", Json{{"open", second.string()}});

    EXPECT_EQ(post(application, "/api/dialog/save", Json{{"default_name", "x.odt"}}).json(),
              (Json{{"path", saved.string()}}));
    EXPECT_EQ(post(application, "/api/dialog/open", Json::object()).json(), (Json{{"path", first.string()}}));
    EXPECT_EQ(post(application, "/api/dialog/open", Json::object()).json(), (Json{{"path", second.string()}}));
    // With its queue empty, a dialog answers null, just as a cancelled one does.
    EXPECT_EQ(post(application, "/api/dialog/open", Json::object()).json(), (Json{{"path", nullptr}}));
}

TEST_F(AutomatedApplication, CancelledSaveDialogAnswersNullAndAllowsNothing) {
    auto target = folder.path() / "plan.odt";
    // A null answer means that the user cancels the dialog.
    post(application, "/api/automation/dialog", Json{{"save", nullptr}});
    post(application, "/api/automation/dialog", Json{{"save", target.string()}});

    EXPECT_EQ(post(application, "/api/dialog/save", Json::object()).json(), (Json{{"path", nullptr}}));
    // The path is queued but no dialog has returned it yet; queueing alone must not allow writing.
    EXPECT_EQ(call(application, "POST", "/api/files/write", "odt", pathQuery(target)).response.status, 403);
    EXPECT_FALSE(fs::exists(target));
    // The cancel took only its own answer; the next save dialog gets the queued path.
    EXPECT_EQ(post(application, "/api/dialog/save", Json::object()).json(), (Json{{"path", target.string()}}));
}

TEST_F(AutomatedApplication, OpenerOpensOnlyDocumentsWrittenThroughASaveDialog) {
    auto target = folder.path() / "plan 1.odt";
    // Named in a save dialog but never written, so opening it is refused.
    auto namedOnly = folder.path() / "never-written.odt";
    post(application, "/api/automation/dialog", Json{{"save", target.string()}});
    post(application, "/api/automation/dialog", Json{{"save", namedOnly.string()}});
    post(application, "/api/dialog/save", Json::object());
    post(application, "/api/dialog/save", Json::object());

    auto written = call(application, "POST", "/api/files/write", "odt bytes", pathQuery(target));
    EXPECT_EQ(written.response.status, 200);
    EXPECT_EQ(readText(target), "odt bytes");
    // Written, but inside the data folder and without a dialog, so it may not be opened, whether
    // asked for by its relative or its full path.
    call(application, "POST", "/api/files/write", "inside", "path=inside.odt");

    EXPECT_EQ(post(application, "/api/opener/open", Json{{"path", target.string()}}).json(), Json::object());
    for (const auto& refused : {namedOnly.string(), std::string("inside.odt"), (data / "inside.odt").string()}) {
        auto answer = post(application, "/api/opener/open", Json{{"path", refused}});
        EXPECT_EQ(answer.response.status, 403) << refused;
        EXPECT_TRUE(answer.error().starts_with("Only a document saved during this session can be opened"))
            << answer.error();
    }
    // An automated run records the path it would open, and the opener passed to the application
    // stays unused.
    EXPECT_EQ(call(application, "GET", "/api/automation/opened").json(), Json::array({target.string()}));
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(AutomatedApplication, SavedPdfIsWrittenWholeOnlyWhereASaveDialogNamedAndThenOpens) {
    PresetPdfPrinter printer;
    auto named = folder.path() / "Ann Lee.pdf";
    auto unnamed = folder.path() / "elsewhere.pdf";
    const Json request = {{"path", named.string()}, {"html", "<!DOCTYPE html><p>Ann</p>"}};

    // Without a printer the route answers 501. The path has not been named yet either, so the
    // printer is checked before the path.
    EXPECT_EQ(post(application, "/api/print/pdf", request).response.status, 501);
    application.setPdfPrinter(printer);
    auto refused = post(application, "/api/print/pdf", Json{{"path", unnamed.string()}, {"html", "<p></p>"}});
    EXPECT_EQ(refused.response.status, 403) << refused.error();
    // The path is checked before printing, so a refused request never reaches the printer.
    EXPECT_TRUE(printer.printed.empty());

    post(application, "/api/automation/dialog", Json{{"save", named.string()}});
    post(application, "/api/dialog/save", Json::object());
    printer.error = "no printer";
    auto failed = post(application, "/api/print/pdf", request);
    EXPECT_EQ(failed.response.status, 500);
    EXPECT_EQ(failed.error(), "The PDF could not be made: no printer");
    // A failed print must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(named));

    printer.error.clear();
    // The failure did not use up the permission from the save dialog, so the same request now
    // succeeds without a new one.
    EXPECT_EQ(post(application, "/api/print/pdf", request).json(), Json::object());
    EXPECT_EQ(readText(named), "%PDF-1.5 test");
    EXPECT_EQ(printer.printed.back(), "<!DOCTYPE html><p>Ann</p>");
    // A printed PDF counts as a document saved in this session, so it can be opened like a written
    // one.
    EXPECT_EQ(post(application, "/api/opener/open", Json{{"path", named.string()}}).json(), Json::object());
    // The path is still allowed, so this 400 comes from the missing "html".
    EXPECT_EQ(post(application, "/api/print/pdf", Json{{"path", named.string()}}).response.status, 400);
}

TEST_F(AutomatedApplication, PdfNeverReplacesTheProgramsOwnFilesNorGoesWhereNoDialogNamed) {
    PresetPdfPrinter printer;
    application.setPdfPrinter(printer);
    post(application, "/api/settings/save", Json{{"settings", {{"practice", {{"name", "Maple Dental"}}}}}});
    const std::string settingsBefore = readText(data / "settings.json");
    // Ends the test here if nothing was saved; the comparison at the end would otherwise hold for
    // two empty texts.
    ASSERT_FALSE(settingsBefore.empty());
    // The flag tells whether a save dialog returns the path first. The settings and submission
    // files are refused even then, and a PDF in the data folder is refused without a dialog,
    // although the file writing route accepts paths there.
    for (const auto& [path, named] : std::vector<std::pair<std::string, bool>>{
             {"settings.json", false},
             {(data / "settings.json").string(), true},
             {(data / "submissions" / "ann.json").string(), true},
             {(data / "report.pdf").string(), false},
         }) {
        if (named) {
            post(application, "/api/automation/dialog", Json{{"save", path}});
            post(application, "/api/dialog/save", Json::object());
        }
        auto refused = post(application, "/api/print/pdf", Json{{"path", path}, {"html", "<p></p>"}});
        EXPECT_EQ(refused.response.status, 403) << path << ": " << refused.error();
    }
    EXPECT_TRUE(printer.printed.empty());
    EXPECT_EQ(readText(data / "settings.json"), settingsBefore);
    EXPECT_FALSE(fs::exists(data / "submissions" / "ann.json"));
    EXPECT_FALSE(fs::exists(data / "report.pdf"));
}

// The path is resolved before it is checked, and the resolved one is opened. Otherwise a link
// could be pointed elsewhere between the check and the opening.
TEST_F(AutomatedApplication, OpenerOpensTheFileItCheckedNotTheTextAsTyped) {
    if (!canMakeSymbolicLinks) GTEST_SKIP() << noSymbolicLinks;
    auto target = folder.path() / "plan.odt";
    post(application, "/api/automation/dialog", Json{{"save", target.string()}});
    post(application, "/api/dialog/save", Json::object());
    call(application, "POST", "/api/files/write", "odt bytes", pathQuery(target));
    fs::create_symlink(target, folder.path() / "link.odt");

    // One path goes through a link, the other through a folder that does not exist; both lead to
    // the saved document.
    for (const auto& typed : {(folder.path() / "link.odt").string(), (folder.path() / "missing/../plan.odt").string()})
        EXPECT_EQ(post(application, "/api/opener/open", Json{{"path", typed}}).response.status, 200) << typed;
    // Both entries show the real file, not the text that was sent.
    EXPECT_EQ(call(application, "GET", "/api/automation/opened").json(),
              Json::array({target.string(), target.string()}));
}

TEST_F(AutomatedApplication, PrintedDocumentsAreListedOldestFirst) {
    EXPECT_TRUE(application.automation());
    // Before anything is printed the answer is an empty list, not null, so a reader can go through
    // it directly.
    EXPECT_EQ(call(application, "GET", "/api/automation/printed").json(), Json::array());
    application.recordPrinted("<html>one</html>");
    application.recordPrinted("<html>two</html>");
    EXPECT_EQ(call(application, "GET", "/api/automation/printed").json(),
              Json::array({"<html>one</html>", "<html>two</html>"}));
}

struct BadAnswerCase {
    const char* name;
    Json body;
};

void PrintTo(const BadAnswerCase& testCase, std::ostream* output) { *output << testCase.name; }

class BadDialogAnswer : public AutomatedApplication, public testing::WithParamInterface<BadAnswerCase> {};

// A refused answer must not be queued in part: both dialogs are opened afterwards, and each must
// find its queue empty.
TEST_P(BadDialogAnswer, IsRefusedAndQueuesNothing) {
    EXPECT_EQ(post(application, "/api/automation/dialog", GetParam().body).response.status, 400);
    EXPECT_EQ(post(application, "/api/dialog/open", Json::object()).json(), (Json{{"path", nullptr}}));
    EXPECT_EQ(post(application, "/api/dialog/save", Json::object()).json(), (Json{{"path", nullptr}}));
}

// "BothKinds" joins two members that are each valid alone, since null means cancel; one request
// may carry only one of them.
INSTANTIATE_TEST_SUITE_P(Cases, BadDialogAnswer,
                         testing::Values(BadAnswerCase{"Empty", Json::object()},
                                         BadAnswerCase{"RelativePath", Json{{"open", "logo.png"}}},
                                         BadAnswerCase{"BothKinds", Json{{"open", nullptr}, {"save", nullptr}}},
                                         BadAnswerCase{"UnknownKind", Json{{"print", "/tmp/x"}}},
                                         BadAnswerCase{"NotText", Json{{"save", 3}}}),
                         [](const testing::TestParamInfo<BadAnswerCase>& info) { return info.param.name; });

#ifdef _WIN32
// Reads the variable in its wide form, so a user name with characters outside the ANSI code page
// compares correctly.
TEST(DefaultDataFolder, IsInTheRoamingApplicationData) {
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(defaultDataFolder(), fs::path(appData) / "com.vantorel.tessaline");
}
#else
// Changes variables of the whole process, so they are put back at the end. The checks are EXPECTs,
// which let the test go on to that part even when one fails.
TEST(DefaultDataFolder, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text that getenv pointed to.
    std::string savedValue = saved ? saved : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(defaultDataFolder(), fs::path("/srv/data/com.vantorel.tessaline"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", "/home/ada", 1);
    // The XDG rules call for an absolute path, so the relative value is ignored and the folder
    // under HOME is used.
    EXPECT_EQ(defaultDataFolder(), fs::path("/home/ada/.local/share/com.vantorel.tessaline"));
    ::setenv("HOME", savedHome.c_str(), 1);
    // Tells a variable that was unset from one that was empty: the first is removed again, the
    // second set back to its empty value.
    if (saved) {
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}
#endif
