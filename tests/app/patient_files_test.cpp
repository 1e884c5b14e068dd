/*
 * Pins how patient submissions are named, saved, listed, loaded and deleted, down to the bytes of
 * the files and the error texts. The storage functions take a data folder and an explicit time, so
 * the dates in names and the stored times are fixed. The fixture gives each test a temporary
 * folder of its own, with helpers that look at the submissions folder directly instead of through
 * the functions under test. The last part sends the same work through the application's POST
 * routes with a fixed clock and compares status and body.
 */
#include "app/stores/patient_files.hpp"
#include "app/application.hpp"
#include "app/stores/file_names.hpp"
#include "temporary_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tessaline::app;

namespace {

// 2024-03-05 23:59:59.999 UTC: one millisecond before the UTC date turns.
constexpr int64_t lastMillisecondOfMarch5 = 1709683199999;

// Does not create the data folder itself, so a test that starts with a save or a listing also
// shows that the folders are made on demand.
class PatientFiles : public ::testing::Test {
protected:
    fs::path folder() const { return dataFolder / "submissions"; }

    void writeFile(const std::string& name, const std::string& text) const { writeText(folder() / name, text); }
    std::string readFile(const std::string& name) const { return readText(folder() / name); }

    // Lists everything in the folder, including dot files and subfolders, so a leftover temporary
    // file shows up. The names are sorted because directory order is unspecified. A missing folder
    // makes the iterator throw, so the folder has to exist before this is called.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The default time is the last moment of 2024-03-05 in UTC, so a test gets the following date
    // in the name just by adding 1.
    std::string save(const std::string& patient, const ordered_json& data,
                     int64_t now = lastMillisecondOfMarch5) const {
        return saveSubmission(dataFolder, "crown_pred", patient, data, now);
    }

    // Has to stay declared before dataFolder, whose initialiser uses its path; members are
    // initialised in the order of declaration.
    TemporaryFolder temporary;
    fs::path dataFolder = temporary.path() / "com.vantorel.tessaline";
};

// Keeps the order of the summaries, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::string> namesOf(const std::vector<SubmissionSummary>& summaries) {
    std::vector<std::string> names;
    for (const auto& summary : summaries) names.push_back(summary.name);
    return names;
}

// Catches FileError alone. An exception of another type leaves the function and fails the test, so
// a matching text also proves the type of the error.
std::string errorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& error) {
        return error.what();
    }
    return "(no error)";
}

// The empty optional means that nothing was thrown, which keeps success distinct from every kind
// of error.
std::optional<FileError::Kind> errorKind(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Accented letters fold to their base letter, ligatures spread to two letters, and a run of other
// characters becomes one dash, with none at either end. "2×3÷4" gives "2-3-4", and a name with
// nothing usable gives "patient". The bound applies after folding: with room for one more letter,
// "Æ" becomes "ae" and only its "a" is kept.
TEST(Slugify, FoldsAccentsAndBoundsTheName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A.B. Test-Case", "a-b-test-case"},
        {"Café Noir", "cafe-noir"},
        {"Tremblay, Amélie", "tremblay-amelie"},
        // The same name with its accent as a combining mark after the letter.
        {"Tremblay, Ame\u0301lie", "tremblay-amelie"},
        {"ZOË Côté-Lefèbvre", "zoe-cote-lefebvre"},
        {"Æsa Œuvre Strauß", "aesa-oeuvre-strauss"},
        {"Łukasz Dvořák Ørsted", "lukasz-dvorak-orsted"},
        {"Ĳsbrand Þór ŉ", "ijsbrand-thor-n"},
        {"2×3÷4", "2-3-4"},
        {" .,;!? -- ", "patient"},
        {"", "patient"},
        {"Анна Иванова", "patient"},
        {"王小明", "patient"},
        {"--Mary   O'Neil--", "mary-o-neil"},
        {"Jean 3rd", "jean-3rd"},
        {"İlker", "ilker"},
        {"\u212Aelvin", "kelvin"},
        {std::string(252, 'x'), std::string(maxSlugLength, 'x')},
        {std::string(1024 * 1024, 'y'), std::string(maxSlugLength, 'y')},
        // Cut where a separator would follow: no dash ends the name.
        {std::string(maxSlugLength, 'x') + " Lee", std::string(maxSlugLength, 'x')},
        {std::string(maxSlugLength - 1, 'x') + " Lee", std::string(maxSlugLength - 1, 'x')},
        {std::string(maxSlugLength - 1, 'x') + "Æ", std::string(maxSlugLength - 1, 'x') + "a"},
    };
    // The message is cut to 100 bytes because one of the names is a mebibyte long.
    for (const auto& [name, slug] : cases) EXPECT_EQ(slugify(name), slug) << name.substr(0, 100);
}

// Here an accented letter is not folded but acts as a separator: in "Café Noir" the é and the
// space make one dash, giving "caf-noir", and the dash that would end "ZOË" is dropped, giving
// "zo". Saving still looks for files under these names, so a change in the results would lose
// track of existing files.
TEST(EarlierSlug, KeepsTheRuleExistingFilesWereNamedBy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Café Noir", "caf-noir"},
        {"ZOË", "zo"},
        // Lower-casing turns İ into i plus a combining dot, and the Kelvin sign into k.
        {"İlker", "i-lker"},
        {"\u212Aelvin", "kelvin"},
        {"", "patient"},
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(earlierSlug(name), slug) << name;
}

// One millisecond separates the first two calls, yet the names carry different dates, which holds
// only if the date is worked out in UTC on every machine.
TEST(SubmissionFileName, CarriesTheUtcDate) {
    EXPECT_EQ(submissionFileName("crown_pred", "A.B. Test-Case", lastMillisecondOfMarch5),
              "crown_pred_a-b-test-case_2024-03-05.json");
    EXPECT_EQ(submissionFileName("crown_pred", "A.B. Test-Case", lastMillisecondOfMarch5 + 1),
              "crown_pred_a-b-test-case_2024-03-06.json");
    // Noon UTC on a leap day, together with an empty patient name that falls back to "patient".
    EXPECT_EQ(submissionFileName("recall_letter", "", 1709208000000), "recall_letter_patient_2024-02-29.json");
}

TEST_F(PatientFiles, SaveWritesTheFileByteForByte) {
    // ordered_json keeps the keys as written. The plain json type would sort them and move "alpha"
    // to the front, and the comparison below would fail.
    const auto data = ordered_json::parse(R"({
        "patient": {"name": "Zoë Côté", "dob": "1980-01-02"},
        "missing_teeth": ["16", "47"],
        "amount": 1250.5,
        "count": 3,
        "urgent": true,
        "notes": null,
        "empty_list": [],
        "empty_record": {},
        "alpha": "quote \" and \\ and\ttab"
    })");
    const std::string name = saveSubmission(dataFolder, "crown_pred", "Zoë Côté", data, lastMillisecondOfMarch5);

    EXPECT_EQ(name, "crown_pred_zoe-cote_2024-03-05.json");
    // Fixes the layout as well as the values: two spaces of indent, empty containers on one line,
    // accents written as they are rather than escaped, and no newline at the end.
    EXPECT_EQ(readFile(name), R"({
  "name": "crown_pred_zoe-cote_2024-03-05.json",
  "template": "crown_pred",
  "patient_name": "Zoë Côté",
  "mtime": 1709683199999,
  "data": {
    "patient": {
      "name": "Zoë Côté",
      "dob": "1980-01-02"
    },
    "missing_teeth": [
      "16",
      "47"
    ],
    "amount": 1250.5,
    "count": 3,
    "urgent": true,
    "notes": null,
    "empty_list": [],
    "empty_record": {},
    "alpha": "quote \" and \\ and\ttab"
  }
})");
    // Written through a temporary file that does not stay behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{name});
}

// Each call breaks one rule and keeps the others, so the text shows which check refused it. The
// long key has 65 allowed characters and fails for its length alone, and the byte FF cannot occur
// in valid UTF-8.
TEST_F(PatientFiles, SaveRefusesWhatCannotMakeAPatientFile) {
    EXPECT_EQ(errorText([&] { saveSubmission(dataFolder, "../crown_pred", "Ann", ordered_json::object(), 1); }),
              R"(Not a form key: "../crown_pred")");
    const std::string longKey(65, 'k');
    EXPECT_EQ(errorText([&] { saveSubmission(dataFolder, longKey, "Ann", ordered_json::object(), 1); }),
              "Not a form key: \"" + longKey + "\"");
    EXPECT_EQ(errorText([&] { saveSubmission(dataFolder, "crown_pred", "Ann", ordered_json::array(), 1); }),
              "The form data is not a JSON object");
    EXPECT_EQ(errorText([&] { saveSubmission(dataFolder, "crown_pred", "\xFF", ordered_json::object(), 1); }),
              "The patient file holds text that is not valid UTF-8");
    // Listing throws when the folder is missing, so this passes only if a refused save may leave
    // the folder behind but no file in it, not even a temporary one.
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(PatientFiles, SaveFailsWithTheSystemTextWhenTheFolderCannotBeMade) {
    fs::create_directories(dataFolder);
    // An ordinary file takes the name the folder needs, so creating the folder has to fail and the
    // system's own reason must reach the error text.
    writeText(dataFolder / "submissions", "not a folder");
    EXPECT_EQ(errorText([&] { save("Ann", ordered_json::object()); }),
              "Cannot create the submissions folder: Not a directory");
}

// The file name is built from form, patient and UTC day, so two saves five seconds apart on one
// day share a file. The second replaces data and time, while one millisecond past midnight starts
// a new file.
TEST_F(PatientFiles, SameFormPatientAndDayReplacesTheFile) {
    const std::string first = save("Ann Lee", {{"visit", 1}}, lastMillisecondOfMarch5 - 5000);
    const std::string second = save("Ann Lee", {{"visit", 2}}, lastMillisecondOfMarch5);
    EXPECT_EQ(first, second);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{first});
    const auto file = loadSubmission(dataFolder, first);
    EXPECT_EQ(file["data"]["visit"], 2);
    EXPECT_EQ(file["mtime"], lastMillisecondOfMarch5);

    const std::string nextDay = save("Ann Lee", {{"visit", 3}}, lastMillisecondOfMarch5 + 1);
    EXPECT_EQ(nextDay, "crown_pred_ann-lee_2024-03-06.json");
    EXPECT_EQ(folderEntries().size(), 2u);
}

// All three names are Cyrillic and fold to "patient", so they compete for one file name. The first
// save takes it plain and later patients get a number after the date, starting at 2. Who owns a
// file is decided by the patient name stored in it, since the slug cannot tell them apart.
TEST_F(PatientFiles, PatientsSharingASlugKeepTheirOwnFiles) {
    EXPECT_EQ(save("Анна", {{"who", "anna"}}), "crown_pred_patient_2024-03-05.json");
    EXPECT_EQ(save("Борис", {{"who", "boris"}}), "crown_pred_patient_2024-03-05-2.json");
    EXPECT_EQ(save("Вера", {{"who", "vera"}}), "crown_pred_patient_2024-03-05-3.json");
    // Saving again finds each patient's own file.
    EXPECT_EQ(save("Борис", {{"who", "boris again"}}), "crown_pred_patient_2024-03-05-2.json");
    EXPECT_EQ(save("Анна", {{"who", "anna again"}}), "crown_pred_patient_2024-03-05.json");

    EXPECT_EQ(loadSubmission(dataFolder, "crown_pred_patient_2024-03-05.json")["data"]["who"], "anna again");
    EXPECT_EQ(loadSubmission(dataFolder, "crown_pred_patient_2024-03-05-2.json")["data"]["who"], "boris again");
    // The name stored inside the file carries the number too, so it agrees with the name on disk.
    EXPECT_EQ(loadSubmission(dataFolder, "crown_pred_patient_2024-03-05-2.json")["name"],
              "crown_pred_patient_2024-03-05-2.json");
    EXPECT_EQ(loadSubmission(dataFolder, "crown_pred_patient_2024-03-05-3.json")["data"]["who"], "vera");
}

// The lengths run from an ordinary name to one of a mebibyte. The full name is kept inside the
// file, so it must load unchanged even where the file name had to be cut.
TEST_F(PatientFiles, EveryNameGivesAFileThatOpensAgain) {
    for (const std::string& patient : {std::string(210, 'x'), std::string(252, 'y') + " Lee",
                                       std::string(1024 * 1024, 'z'), std::string("Tremblay, Amélie")}) {
        const std::string name = save(patient, {{"visit", 1}});
        // Common file systems allow at most 255 bytes or characters in a single file name.
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(loadSubmission(dataFolder, name)["patient_name"], patient);
        // Another patient whose long name cuts to the same slug keeps their own file.
        const std::string other = save(patient + " Jr", {{"visit", 2}});
        EXPECT_NE(other, name) << patient.substr(0, 20);
        // Saved once more after the other patient's file exists, to show that the first file is
        // still found by its owner and not passed over for a new number.
        EXPECT_EQ(save(patient, {{"visit", 3}}), name);
    }
    // The accented name is short enough to stay whole, and saving it beside its "Jr" neighbour has
    // not given it a number.
    EXPECT_EQ(save("Tremblay, Amélie", {{"visit", 4}}), "crown_pred_tremblay-amelie_2024-03-05.json");
}

// A save looks for a file under the earlier slug and reuses it if the stored patient name matches;
// otherwise it names the file by the new rule. Without the lookup, a patient saved before and
// after the change of rule would have two files for one form and day.
TEST_F(PatientFiles, AFileNamedByTheEarlierRuleIsSavedAgainUnderItsName) {
    const std::string earlier = "crown_pred_tremblay-am-lie_2024-03-05.json";
    const std::string earlierOther = "crown_pred_zo_2024-03-05.json";
    writeFile(earlier, R"({"name": "x", "template": "crown_pred", "patient_name": "Tremblay, Amélie", "data": {}})");
    // "Zoé" and "ZOË" both shorten to "zo" by the earlier rule, so this file sits exactly where
    // the save for "ZOË" looks first.
    writeFile(earlierOther, R"({"template": "crown_pred", "patient_name": "Zoé", "data": {}})");

    EXPECT_EQ(save("Tremblay, Amélie", {{"visit", 2}}), earlier);
    EXPECT_EQ(loadSubmission(dataFolder, earlier)["data"]["visit"], 2);
    // ZOË's earlier name is Zoé's file: ZOË gets a file of the new rule instead.
    EXPECT_EQ(save("ZOË", {{"visit", 1}}), "crown_pred_zoe_2024-03-05.json");
    EXPECT_EQ(readFile(earlierOther), R"({"template": "crown_pred", "patient_name": "Zoé", "data": {}})");
    // No file of the earlier rule exists for the next day, so the new name is used even though the
    // same patient has an older file.
    EXPECT_EQ(save("Tremblay, Amélie", {{"visit", 3}}, lastMillisecondOfMarch5 + 1),
              "crown_pred_tremblay-amelie_2024-03-06.json");
}

// The first name holds text that cannot be parsed and the second is a folder, so neither can be
// shown to belong to Ann. Both count as taken, and the save moves on to number 3 instead of
// overwriting what may be another patient's data.
TEST_F(PatientFiles, SaveKeepsAFileItCannotAttributeToThePatient) {
    writeFile("crown_pred_ann_2024-03-05.json", "{ broken");
    fs::create_directories(folder() / "crown_pred_ann_2024-03-05-2.json");

    EXPECT_EQ(save("Ann", {{"visit", 1}}), "crown_pred_ann_2024-03-05-3.json");
    EXPECT_EQ(readFile("crown_pred_ann_2024-03-05.json"), "{ broken");
}

TEST_F(PatientFiles, ListingAMissingFolderCreatesIt) {
    EXPECT_TRUE(listSubmissions(dataFolder).empty());
    EXPECT_TRUE(fs::is_directory(folder()));
}

// Only a regular file named as a dot, a .json file name, ".tmp-" and a ten-character ending is
// removed. The other three entries each miss one part: the .json name, the length of the ending,
// or being a file at all.
TEST_F(PatientFiles, InterruptedSavesLeaveNothingAfterTheNextStart) {
    const std::string kept = save("Ann", {{"visit", 1}});
    writeFile("." + kept + ".tmp-a1b2c3d4e5", R"({"template": "crow)");
    writeFile(".notes.txt.tmp-a1b2c3d4e5", "not ours");
    writeFile(".x.json.tmp-short", "not ours");
    fs::create_directories(folder() / ".folder.json.tmp-a1b2c3d4e5");

    removeInterruptedSaves(dataFolder);
    // The dot entries come first in the expected list because a dot sorts before letters.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{".folder.json.tmp-a1b2c3d4e5", ".notes.txt.tmp-a1b2c3d4e5",
                                                         ".x.json.tmp-short", kept}));
}

// Each extra entry is unfit for a reason of its own, and one bad entry must not stop the listing
// or hide the good file. A file holding null is left out, whereas the next test shows an array
// listed with default values.
TEST_F(PatientFiles, ListingSkipsWhatIsNotAReadablePatientFile) {
    const std::string kept = save("Ann", {{"visit", 1}});
    writeFile("upper_case.JSON", R"({"template": "crown_pred", "mtime": 5})");
    writeFile("notes.txt", R"({"template": "crown_pred", "mtime": 5})");
    writeFile("invalid.json", R"({"template": "crown_pred", )");
    writeFile("trailing.json", R"({"template": "crown_pred"} x)");
    writeFile("null.json", "null");
    writeFile("empty.json", "");
    // Well-formed JSON that is refused for its depth alone: 100000 nested arrays, far beyond the
    // 512 levels named in the load error.
    writeFile("deep.json",
              R"({"template": "crown_pred", "data": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    fs::create_directories(folder() / "folder.json");
    // The link leads to a file that is listed under its own name, so it can be left out only for
    // being a link, not for its content.
    if (canMakeSymbolicLinks) fs::create_symlink(folder() / kept, folder() / "link.json");

    EXPECT_EQ(namesOf(listSubmissions(dataFolder)), std::vector<std::string>{kept});
}

// The order follows the time stored in the file: 3000 comes before 1000, both a few seconds into
// 1970. Fields that are absent or of the wrong type become an empty text or 0, with no conversion.
TEST_F(PatientFiles, ListingSummarisesNewestFirstWithDefaults) {
    save("Ann Lee", {{"visit", 1}}, 1000);
    save("Bob Roy", {{"visit", 1}}, 3000);
    writeFile("bare.json", "{}");
    writeFile("array.json", "[1, 2]");
    // The text "2000" must not be read as a number, and the 9000 inside "data" must not be taken
    // for the file's own time, which would put this entry first.
    writeFile("mistyped.json", R"({"template": 7, "patient_name": ["x"], "mtime": "2000", "data": {"mtime": 9000}})");

    const auto summaries = listSubmissions(dataFolder);
    ASSERT_EQ(summaries.size(), 5u);
    EXPECT_EQ(summaries[0].name, "crown_pred_bob-roy_1970-01-01.json");
    EXPECT_EQ(summaries[0].templateKey, "crown_pred");
    EXPECT_EQ(summaries[0].patientName, "Bob Roy");
    EXPECT_EQ(summaries[0].mtime, 3000);
    EXPECT_EQ(summaries[1].name, "crown_pred_ann-lee_1970-01-01.json");
    // These three all have time 0, so their order depends on the folder. The loop therefore checks
    // what they share and does not name them by position.
    for (size_t index = 2; index < summaries.size(); ++index) {
        EXPECT_EQ(summaries[index].templateKey, "") << summaries[index].name;
        EXPECT_EQ(summaries[index].patientName, "") << summaries[index].name;
        EXPECT_EQ(summaries[index].mtime, 0) << summaries[index].name;
    }
    EXPECT_EQ(
        summaryJson(summaries[0]).dump(),
        R"({"name":"crown_pred_bob-roy_1970-01-01.json","template":"crown_pred","patient_name":"Bob Roy","mtime":3000})");
}

// Five files share the time 42, so sorting must leave them as the folder gave them, which takes a
// stable sort.
TEST_F(PatientFiles, ListingKeepsFolderOrderForEqualTimes) {
    for (const char* name : {"e.json", "b.json", "d.json", "a.json", "c.json"})
        writeFile(name, R"({"template": "recall_letter", "mtime": 42})");
    writeFile("newest.json", R"({"mtime": 43})");

    // The folder is walked again to learn its order, as that differs between file systems. The
    // newest file is put in front by hand because its place in the walk does not matter.
    std::vector<std::string> folderOrder = {"newest.json"};
    for (const auto& entry : fs::directory_iterator(folder()))
        if (entry.path().filename() != "newest.json") folderOrder.push_back(entry.path().filename().string());
    EXPECT_EQ(namesOf(listSubmissions(dataFolder)), folderOrder);
}

// The keys are deliberately out of alphabetical order at both levels, so a reader that sorted them
// would change the dumped text.
TEST_F(PatientFiles, LoadGivesTheWholeFileInItsOrder) {
    const auto data = ordered_json::parse(R"({"zeta": 1, "alpha": {"y": 2, "b": 3}})");
    const std::string name = save("Ann", data);
    const auto file = loadSubmission(dataFolder, name);
    EXPECT_EQ(file.dump(), R"({"name":"crown_pred_ann_2024-03-05.json","template":"crown_pred","patient_name":"Ann",)"
                           R"("mtime":1709683199999,"data":{"zeta":1,"alpha":{"y":2,"b":3}}})");
}

TEST_F(PatientFiles, LoadAndDeleteReportWhyTheyFailed) {
    fs::create_directories(folder());
    EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, "gone.json"); }),
              "Cannot read submissions/gone.json: " + missingFileText);
    EXPECT_EQ(errorText([&] { deleteSubmission(dataFolder, "gone.json"); }),
              "Cannot remove submissions/gone.json: " + missingFileText);
    // The kind is checked beside the text because callers need to tell a missing file from a
    // refused one; the routes below answer 404 for the first and 403 for the second.
    EXPECT_EQ(errorKind([&] { loadSubmission(dataFolder, "gone.json"); }), FileError::Kind::missing);
    EXPECT_EQ(errorKind([&] { deleteSubmission(dataFolder, "gone.json"); }), FileError::Kind::missing);

    // The text is six characters long, so the parser reports the end of input at column 7.
    writeFile("broken.json", "{\"a\": ");
    EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, "broken.json"); }),
              "Invalid JSON in submissions/broken.json: parse error at line 1, column 7: syntax error while parsing "
              "value - unexpected end of input; expected '[', '{', or a literal");
    // Parses without error and still is no patient file, so it gets a message of its own rather
    // than the one for invalid JSON.
    writeFile("null.json", "null");
    EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, "null.json"); }), "Not a patient file: submissions/null.json");
    writeFile("deep.json", R"({"data": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, "deep.json"); }),
              "Invalid JSON in submissions/deep.json: parse error: JSON nested deeper than 512 levels");

    writeFile("real.json", "{}");
    if (canMakeSymbolicLinks) {
        // The target is an ordinary file in the same folder, so both refusals must come from the
        // link itself and not from what it leads to.
        fs::create_symlink(folder() / "real.json", folder() / "link.json");
        EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, "link.json"); }),
                  "Cannot read submissions/link.json: not a regular file");
        EXPECT_EQ(errorText([&] { deleteSubmission(dataFolder, "link.json"); }),
                  "Cannot remove submissions/link.json: not a regular file");
        EXPECT_EQ(errorKind([&] { deleteSubmission(dataFolder, "link.json"); }), FileError::Kind::refused);
        // is_symlink looks at the link without following it, so this shows that the refused delete
        // left the link in place.
        EXPECT_TRUE(fs::is_symlink(folder() / "link.json"));
    }

    fs::create_directories(folder() / "folder.json");
    EXPECT_EQ(errorText([&] { deleteSubmission(dataFolder, "folder.json"); }),
              "Cannot remove submissions/folder.json: " + folderNotFileText);
    EXPECT_TRUE(fs::is_directory(folder() / "folder.json"));
}

TEST_F(PatientFiles, DeleteRemovesTheFile) {
    const std::string name = save("Ann", {{"visit", 1}});
    deleteSubmission(dataFolder, name);
    // An empty list also means that the folder itself is still there, since walking a missing one
    // would throw.
    EXPECT_TRUE(folderEntries().empty());
}

// Names are refused by their form before the folder is touched: path separators of either kind,
// two dots in a row, a missing stem or another ending. The last case has a zero byte inside and
// gives its length of 11, because a plain literal would end at that byte; system calls stop there
// too and would see "x.txt".
TEST_F(PatientFiles, OnlyBareJsonNamesReachTheFolder) {
    fs::create_directories(folder());
    // This file and x.txt really exist, so the refusals below cannot come from a missing file, and
    // a delete that got through would be noticed at the end.
    writeText(dataFolder / "settings.json", "{}");
    writeText(folder() / "x.txt", "{}");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {".json", R"(".json")"},
        {"x.txt", R"("x.txt")"},
        {"../settings.json", R"("../settings.json")"},
        {"..\\settings.json", R"("..\\settings.json")"},
        {"sub/x.json", R"("sub/x.json")"},
        {"/etc/x.json", R"("/etc/x.json")"},
        {"x..json", R"("x..json")"},
        {"x.json/", R"("x.json/")"},
        {std::string("x.txt\0.json", 11), R"("x.txt\u0000.json")"},
    };
    for (const auto& [name, shown] : cases) {
        const std::string expected = "Not a patient file name: " + shown;
        EXPECT_EQ(errorText([&] { loadSubmission(dataFolder, name); }), expected);
        EXPECT_EQ(errorText([&] { deleteSubmission(dataFolder, name); }), expected);
        EXPECT_EQ(errorKind([&] { loadSubmission(dataFolder, name); }), FileError::Kind::refused);
    }
    EXPECT_TRUE(fs::exists(dataFolder / "settings.json"));
    EXPECT_TRUE(fs::exists(folder() / "x.txt"));
}

// Returns the same moment on each call, so the dates and times in the answers can be compared as
// fixed text.
class FixedClock : public Clock {
public:
    int64_t nowMilliseconds() const override { return lastMillisecondOfMarch5; }
};

// Answers at once with no path, so a request that opened a dialog would finish instead of waiting
// for a user.
class NoDialogs : public Dialogs {
public:
    void openFile(const std::vector<FileFilter>&, PathCallback done) override { done(std::nullopt); }
    void saveFile(const std::string&, const std::vector<FileFilter>&, PathCallback done) override {
        done(std::nullopt);
    }
};

class NoOpener : public Opener {
public:
    std::string openFile(const std::string&) override { return "no opener here"; }
};

// Builds on the storage fixture, so the routes work in the same data folder that the helpers
// inspect.
class SubmissionRoutes : public PatientFiles {
protected:
    // "<status> <body>" of one POST to the route.
    std::string post(const std::string& route, const std::string& body) {
        // Stays as it is if no response arrives before handle returns. The callback writes to this
        // local by reference, so it must not run after post has ended.
        std::string answer = "(no answer)";
        application.handle({"POST", "/api/submissions/" + route, "", body}, [&](ApiResponse response) {
            answer = std::to_string(response.status) + " " + response.body;
        });
        return answer;
    }

    // These three and the inherited dataFolder are passed to the application's constructor, so
    // they must be declared before it. Members are destroyed in reverse order, so the application
    // goes first.
    FixedClock clock;
    NoDialogs dialogs;
    NoOpener opener;
    Application application{dataFolder, dialogs, opener, clock, false};
};

// One record goes through the four routes, each step relying on the one before. The answers are
// compact JSON with the accents unescaped, and the name returned by "save" is the one that "load"
// and "delete" expect.
TEST_F(SubmissionRoutes, SaveListLoadAndDelete) {
    EXPECT_EQ(post("save", R"({"template": "crown_pred", "patient_name": "Zoë Lee", "data": {"b": 1, "a": "é"}})"),
              R"(200 {"name":"crown_pred_zoe-lee_2024-03-05.json","mtime":1709683199999,"kept_both":false})");
    EXPECT_EQ(post("list", "{}"), R"(200 [{"name":"crown_pred_zoe-lee_2024-03-05.json","template":"crown_pred",)"
                                  R"("patient_name":"Zoë Lee","mtime":1709683199999}])");
    EXPECT_EQ(post("load", R"({"name": "crown_pred_zoe-lee_2024-03-05.json"})"),
              R"(200 {"name":"crown_pred_zoe-lee_2024-03-05.json","template":"crown_pred","patient_name":"Zoë Lee",)"
              R"("mtime":1709683199999,"data":{"b":1,"a":"é"}})");
    EXPECT_EQ(post("delete", R"({"name": "crown_pred_zoe-lee_2024-03-05.json"})"), "200 {}");
    EXPECT_EQ(post("list", "{}"), "200 []");
}

// A request that is incomplete or holds unusable data answers 400, a form key or file name that is
// not allowed 403, and a missing file 404. The error text is passed on in the body.
TEST_F(SubmissionRoutes, FailuresAnswerAnErrorText) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"save", R"({"template": "crown_pred", "patient_name": "Ann"})",
         R"(400 {"error":"The request has no \"data\""})"},
        {"save", R"({"template": "crown_pred", "patient_name": "Ann", "data": [1]})",
         R"(400 {"error":"The request's \"data\" must be a JSON object"})"},
        {"save", R"({"template": "../crown_pred", "patient_name": "Ann", "data": {}})",
         R"(403 {"error":"Not a form key: \"../crown_pred\""})"},
        {"save", R"({"template": "consent_form", "patient_name": "Ann", "data": {"patient_signature": "R0lGODlh"}})",
         R"(400 {"error":"The patient's signature is refused: the picture is not a PNG image"})"},
        {"save",
         R"({"template": "consent_form", "patient_name": "Ann",)"
         R"( "data": {"witness_signature": "iVBORw0KGgoAAAANSUhEUgAAASwAAABkCAQAAACWCMVL"}})",
         R"(400 {"error":"The witness's signature is refused: the PNG image is cut short"})"},
        {"load", R"({"name": "../settings.json"})", R"(403 {"error":"Not a patient file name: \"../settings.json\""})"},
        {"load", R"({"name": "gone.json"})",
         R"(404 {"error":"Cannot read submissions/gone.json: )" + missingFileText + R"("})"},
        {"delete", R"({"name": "gone.json"})",
         R"(404 {"error":"Cannot remove submissions/gone.json: )" + missingFileText + R"("})"},
        {"delete", R"({})", R"(400 {"error":"The request has no \"name\""})"},
    };
    // Made beforehand so that a missing file is missing from an existing folder, and so that the
    // entries can be listed at the end even though no save succeeds.
    fs::create_directories(folder());
    for (const auto& [route, body, answer] : cases) EXPECT_EQ(post(route, body), answer) << route << " " << body;
    // None of the refused saves may leave a file behind, whichever check stopped it.
    EXPECT_TRUE(folderEntries().empty());
}

}
