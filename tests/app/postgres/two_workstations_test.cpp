// Two workstations, each with its own data folder, switched to one office database through the
// routes the settings page uses; what one does, the other sees.
#include "app/application.hpp"
#include "app/stores/shared_data.hpp"
#include "temporary_folder.hpp"
#include "test_database.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <thread>

namespace tessaline::app::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Answers at once with no path, as if the user had cancelled the dialog, so a route that asks for
// one does not wait.
class NoDialogs : public Dialogs {
public:
    void openFile(const std::vector<FileFilter>&, PathCallback done) override { done(std::nullopt); }
    void saveFile(const std::string&, const std::vector<FileFilter>&, PathCallback done) override {
        done(std::nullopt);
    }
};

// Returns an error text instead of starting a program on the machine that runs the tests.
class NoOpener : public Opener {
public:
    std::string openFile(const std::string&) override { return "no opener in these tests"; }
};

// Stands still at the same moment on both workstations, so their saves get the same day in their
// names and times alone cannot tell which came later.
class MarchClock : public Clock {
public:
    int64_t nowMilliseconds() const override { return 1709640000000; }
};

// The application takes the folder's path and the three helpers, so it is declared last: it is
// built after them and destroyed before them.
struct Workstation {
    TemporaryFolder folder;
    NoDialogs dialogs;
    NoOpener opener;
    MarchClock clock;
    Application application{folder.path(), dialogs, opener, clock, false};

    // The answer's status and JSON body.
    std::pair<int, Json> post(const std::string& path, const Json& body) {
        // The status stays 0 and the body null unless the callback runs. It writes into this
        // local, so the answer must come before handle returns.
        std::pair<int, Json> answer{0, nullptr};
        application.handle(ApiRequest{"POST", path, "", body.dump()}, [&](ApiResponse response) {
            answer = {response.status, Json::parse(response.body)};
        });
        return answer;
    }
};

// The connection as the settings page would send it: office database chosen, with the test
// database's address.
Json connectionTo(const TestDatabase& database) { return choiceJson({true, database.address()}); }

std::vector<std::string> listedNames(Workstation& workstation) {
    std::vector<std::string> names;
    // Goes through the same route as the page and keeps the order of the answer.
    for (const Json& file : workstation.post("/api/submissions/list", Json::object()).second)
        names.push_back(file["name"]);
    return names;
}

// Polls every 10 ms until the count differs from the given one. The caller must read that count
// before causing the change, or a quick notification is already included and the wait fails.
bool seenWithinASecond(Workstation& workstation, int64_t before) {
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until) {
        if (workstation.post("/api/submissions/changes", Json::object()).second["count"] != before) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(TwoWorkstations, ShareSettingsPatientFilesAndDeletesThroughTheOfficeDatabase) {
    // Declared before the workstations, so both have closed down when the database is dropped.
    TestDatabase database;
    Workstation frontDesk;
    Workstation chair;

    EXPECT_EQ(frontDesk.post("/api/shared/test", {{"connection", connectionTo(database)}}).second["state"], "empty");
    // The first workstation prepares the database once; until then "use" answers 409, and
    // afterwards both can switch to it.
    EXPECT_EQ(frontDesk.post("/api/shared/use", {{"connection", connectionTo(database)}}).first, 409)
        << "an unprepared database is not used";
    EXPECT_EQ(frontDesk.post("/api/shared/prepare", {{"connection", connectionTo(database)}}).second["state"], "ready");
    for (Workstation* workstation : {&frontDesk, &chair}) {
        const auto [status, answer] = workstation->post("/api/shared/use", {{"connection", connectionTo(database)}});
        ASSERT_EQ(status, 200) << answer.dump();
    }
    // The switch is also written to the workstation's own folder, where it can be read again.
    EXPECT_TRUE(readSharedDataChoice(chair.folder.path()).officeDatabase);

    const Json settings = {{"practice", {{"name", "Maple Dental"}, {"address_lines", Json::array()}}}};
    ASSERT_EQ(frontDesk.post("/api/settings/save", {{"settings", settings}}).first, 200);
    EXPECT_EQ(chair.post("/api/settings/load", Json::object()).second["settings"]["practice"]["name"], "Maple Dental");
    // Once switched, the settings go to the database and no copy appears in the front desk's
    // folder.
    EXPECT_FALSE(std::filesystem::exists(frontDesk.folder.path() / "settings.json"));

    // Let the chair's listener connect, then save at the front desk.
    ASSERT_TRUE(seenWithinASecond(chair, 0));
    // The count after the listener connected is the starting point; the front desk's save has to
    // move it.
    int64_t seen = chair.post("/api/submissions/changes", Json::object()).second["count"];
    const Json saved = frontDesk
                           .post("/api/submissions/save",
                                 {{"template", "consent_form"}, {"patient_name", "Ann Lee"}, {"data", Json::object()}})
                           .second;
    EXPECT_TRUE(seenWithinASecond(chair, seen));
    EXPECT_EQ(listedNames(chair), std::vector<std::string>{saved["name"]});

    // Both open the file; the chair saves first, the front desk's later save keeps both.
    const Json base = {{"name", saved["name"]}, {"mtime", saved["mtime"]}};
    const Json chairSave = chair
                               .post("/api/submissions/save", {{"template", "consent_form"},
                                                               {"patient_name", "Ann Lee"},
                                                               {"data", {{"by", "chair"}}},
                                                               {"base", base}})
                               .second;
    EXPECT_EQ(chairSave["name"], saved["name"]);
    EXPECT_EQ(chairSave["kept_both"], false);
    const Json deskSave =
        frontDesk
            .post(
                "/api/submissions/save",
                {{"template", "consent_form"}, {"patient_name", "Ann Lee"}, {"data", {{"by", "desk"}}}, {"base", base}})
            .second;
    EXPECT_EQ(deskSave["kept_both"], true);
    EXPECT_EQ(listedNames(chair).size(), 2u);

    // Read anew because the two saves since the last reading have raised the count, and an old
    // value would let the wait below end without the delete.
    seen = chair.post("/api/submissions/changes", Json::object()).second["count"];
    ASSERT_EQ(frontDesk.post("/api/submissions/delete", {{"name", deskSave["name"]}}).first, 200);
    EXPECT_TRUE(seenWithinASecond(chair, seen));
    // Only the copy is gone; the file that the chair saved keeps its name and stays.
    EXPECT_EQ(listedNames(chair), std::vector<std::string>{saved["name"]});
}

}
}
