/*
 * Exercises the office database's stores against a real PostgreSQL server: preparing the schema,
 * connecting, storing patient files, settings and templates, hearing other computers' changes,
 * copying from a folder and remembering the choice of database. Each test that needs a server
 * makes a database of its own, acts through the stores, and often looks at the tables with plain
 * SQL to see what was really written. Two stores on one database stand for two computers. The
 * server itself is shared, so a test that changes its settings or stops it has to put it back
 * before the next one runs.
 */
#include "app/platform/atomic_file.hpp"
#include "app/stores/copy_to_database.hpp"
#include "app/stores/folder_stores.hpp"
#include "app/stores/postgres_schema.hpp"
#include "app/stores/postgres_stores.hpp"
#include "app/stores/shared_data.hpp"
#include "temporary_folder.hpp"
#include "test_database.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace tessaline::app::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// File names end in the day of this time, so the expected names below carry 2024-03-05. Tests that
// need a later save add milliseconds to it, as in march5 + 1000 for one second on.
constexpr int64_t march5 = 1709640000000;  // 2024-03-05 12:00 UTC

// Gives back the text of what was thrown, so a test can compare it whole, by its beginning or by a
// part. When nothing is thrown the answer is "(no error)", which holds none of the expected texts,
// so a missing refusal fails the test too. Exceptions not derived from std::exception pass
// through.
template <typename Failing>
std::string errorOf(Failing&& failing) {
    try {
        failing();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Keeps the order and any duplicates of list(), so a comparison with a vector checks the order as
// well as the names.
std::vector<std::string> namesOf(PatientFileStore& files) {
    std::vector<std::string> names;
    for (const auto& summary : files.list()) names.push_back(summary.name);
    return names;
}

// The members are built in the order they are declared, and the constructor's body runs after
// them: the stores exist before the schema does, which works as long as building a store needs no
// tables. On the way out the stores go first and the database is dropped last.
class OfficeDatabase : public ::testing::Test {
protected:
    OfficeDatabase() { prepareDatabase(database.address(), std::nullopt); }

    TestDatabase database;
    // With false the store does not listen for other computers' changes; the listening test builds
    // its own store with true.
    PostgresStores stores{database.connection(), false};
    // Refers into stores and is valid only while that member lives, so it has to stay declared
    // after it.
    PatientFileStore& files = stores.patientFiles();
};

// A database goes from "empty" to "ready" by being prepared; checking it in between does not
// prepare it.
TEST(OfficeDatabaseSchema, TestConnectionSaysWhatTheDatabaseIs) {
    TestDatabase database;
    EXPECT_EQ(checkDatabase(database.address(), std::nullopt).state, "empty");
    prepareDatabase(database.address(), std::nullopt);
    EXPECT_EQ(checkDatabase(database.address(), std::nullopt).state, "ready");
    EXPECT_EQ(database.sql("select version from tessaline_schema"), std::to_string(latestSchemaVersion()));
    // Preparing again changes nothing.
    prepareDatabase(database.address(), std::nullopt);
    // One row means the second call did not add another version record beside the first.
    EXPECT_EQ(database.sql("select count(*) from tessaline_schema"), "1");
}

// Another program's database, or one a newer Tessaline prepared, is refused and left as it was.
TEST(OfficeDatabaseSchema, RefusesADatabaseItDoesNotKnowAndLeavesItAlone) {
    // The statements that make the database unfit, the state the check reports, and a part of the
    // text that preparing and using it must both give.
    struct Case {
        std::vector<std::string> setUp;
        const char* state;
        const char* text;
    };
    const Case cases[] = {
        {{"create table invoices (id integer)"}, "foreign", "is not a Tessaline database"},
        {{"create table tessaline_schema (version integer)", "insert into tessaline_schema values (99)"},
         "newer",
         "prepared by a newer Tessaline (schema 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TestDatabase database;
        for (const std::string& statement : c.setUp) database.sql(statement);
        // Sorted by name into one text, so that the same tables give the same text before and
        // after. It would show a table created or dropped, not a change to the rows.
        const std::string tablesBefore = database.sql(
            "select string_agg(tablename, ',' order by tablename) from pg_tables where schemaname = 'public'");
        EXPECT_EQ(checkDatabase(database.address(), std::nullopt).state, c.state);
        EXPECT_NE(errorOf([&] { prepareDatabase(database.address(), std::nullopt); }).find(c.text), std::string::npos);
        // Building the store is outside errorOf, so a throw here would fail the test: the refusal
        // is expected at the first action, not at construction.
        PostgresStores stores(database.connection(), false);
        EXPECT_NE(errorOf([&] { stores.patientFiles().list(); }).find(c.text), std::string::npos);
        // Asked through the settings as well, since the refusal must not depend on which of the
        // stores is used first.
        EXPECT_NE(errorOf([&] { stores.settings().get("settings"); }).find(c.text), std::string::npos);
        EXPECT_EQ(database.sql("select string_agg(tablename, ',' order by tablename) from pg_tables where schemaname = "
                               "'public'"),
                  tablesBefore);
    }
    // An empty database is fit to be prepared, but a store does not do so by itself: listing fails
    // until prepareDatabase has run.
    TestDatabase empty;
    PostgresStores stores(empty.connection(), false);
    EXPECT_NE(errorOf([&] { stores.patientFiles().list(); }).find("not prepared for Tessaline yet"), std::string::npos);
}

// Walks through the places where connecting can stop: no server at the port or folder, a server
// without that database, and a refused user or password. The one case with the right password gets
// through to "empty", which shows that the refusals beside it come from the password and not from
// the address.
TEST(OfficeDatabaseConnection, TestConnectionNamesWhatFailed) {
    TestDatabase database;
    struct Case {
        DatabaseAddress address;
        std::optional<std::string> password;
        const char* state;
        const char* text;
    };
    const Case cases[] = {
        {{clusterFolder(), clusterPort() + 1, database.name(), "postgres", false},
         std::nullopt,
         "unreachable",
         "cannot be reached"},
        {{"/nonexistent-folder", 0, database.name(), "postgres", false},
         std::nullopt,
         "unreachable",
         "cannot be reached"},
        {clusterAddress("no_such_database"), std::nullopt, "no_database", "no database named \"no_such_database\""},
        {database.address("tessaline_password"), "wrong horse", "password", "refused the user name or password"},
        {database.address("tessaline_password"), std::nullopt, "password", "refused the user name or password"},
        {database.address("tessaline_password"), "right horse", "empty", "Tessaline can prepare it"},
        {database.address("nobody"), std::nullopt, "password", "no user named \"nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state + std::string(" ") + c.address.user + " " + c.password.value_or("(none)"));
        const DatabaseCheck check = checkDatabase(c.address, c.password);
        // A user who does not exist shares the state "password" with a wrong password, and only
        // the text tells them apart.
        EXPECT_EQ(check.state, c.state);
        EXPECT_NE(check.message.find(c.text), std::string::npos) << check.message;
        // The cases without a password have nothing to look for; for the others the text given in,
        // such as "wrong horse", must not turn up in the message.
        if (c.password) {
            EXPECT_EQ(check.message.find(*c.password), std::string::npos) << "the password is never shown";
        }
    }
}

// Over TCP the test server offers TLS: it is taken whenever offered, and with the box ticked a
// server that does not offer it is refused in plain words.
TEST(OfficeDatabaseConnection, EncryptsWhenTheServerOffersItAndRequiresItWhenAsked) {
    TestDatabase database;
    // A TCP address is needed here: clusterFolder() as host means a Unix socket, and PostgreSQL
    // does not use TLS on those.
    const DatabaseAddress preferred{"127.0.0.1", clusterPort(), database.name(), "postgres", false};
    DatabaseAddress required = preferred;
    required.requireEncryption = true;
    // Asks the server about the very connection the question comes over, by its backend's process
    // id. The answer is PostgreSQL's text for a boolean, "t" or "f".
    const auto encrypted = [](const DatabaseAddress& address) {
        DatabaseConnection connection(connectionString(address));
        return field(connection.run("select ssl from pg_stat_ssl where pid = pg_backend_pid()"), 0, 0);
    };
    // The server reads its configuration again a moment after being asked.
    const auto offerTls = [&](bool offer) {
        // Reset takes the override away again instead of writing "on", so the server returns to
        // what its own configuration says. The change takes effect only after the reload below,
        // and for new connections.
        database.sql(offer ? "alter system reset ssl" : "alter system set ssl = off");
        database.sql("select pg_reload_conf()");
        // Each try opens a new connection and looks at whether it is encrypted. After 500 tries
        // with 10 ms between them, at least five seconds, the wait ends without an error and the
        // expectations that follow show the failure.
        for (int attempt = 0; attempt < 500 && encrypted(preferred) != (offer ? "t" : "f"); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };

    EXPECT_EQ(encrypted(preferred), "t");
    EXPECT_EQ(encrypted(required), "t");
    EXPECT_EQ(checkDatabase(required, std::nullopt).state, "empty");

    offerTls(false);
    // Both answers are gathered while TLS is off and judged after it is back on, because the
    // setting belongs to the whole server and outlives this test's database.
    const DatabaseCheck refused = checkDatabase(required, std::nullopt);
    const std::string plainWhenNotRequired = encrypted(preferred);
    offerTls(true);
    EXPECT_EQ(refused.state, "encryption");
    EXPECT_NE(refused.message.find("does not offer encryption, which this computer requires"), std::string::npos)
        << refused.message;
    EXPECT_EQ(plainWhenNotRequired, "f");
}

// The password goes to the user's password file only, private, one line per server, database and user.
TEST(OfficeDatabaseConnection, RemembersThePasswordInAPrivatePasswordFile) {
    // PGPASSFILE points libpq and rememberPassword at a file in a temporary folder, so the
    // password file of whoever runs the tests is not touched.
    TemporaryFolder home;
    const auto file = home.path() / "pgpass";
    ::setenv("PGPASSFILE", file.c_str(), 1);
    TestDatabase database;
    const DatabaseAddress address = database.address("tessaline_password");
    // A line for another server, with an escaped colon in its password. It must come through
    // unchanged, so the file cannot simply be written anew or its escapes undone.
    writeText(file, "otherhost:5432:db:someone:kept\\:secret\n");
    ::chmod(file.c_str(), 0600);
    rememberPassword(address, "an old one");
    // Same server, database and user as the line before, so this replaces "an old one" instead of
    // adding a second line. libpq takes the first line that matches, and an old one left above
    // would win.
    rememberPassword(address, "right horse");
    const std::string text = readText(file);
    ::unsetenv("PGPASSFILE");
    EXPECT_EQ(text, "otherhost:5432:db:someone:kept\\:secret\n" + clusterFolder() + ":" +
                        std::to_string(clusterPort()) + ":" + database.name() + ":tessaline_password:right horse\n");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask keeps the nine permission bits. libpq ignores a password file that its group or
    // others can read, so looser rights would make the password useless as well as visible.
    EXPECT_EQ(status.st_mode & 0777, 0600);

    // libpq finds it there.
    ::setenv("PGPASSFILE", file.c_str(), 1);
    // No password is passed in, and without the file this user is refused with the state
    // "password"; "empty" shows that libpq logged in with the remembered line.
    EXPECT_EQ(checkDatabase(address, std::nullopt).state, "empty");
    ::unsetenv("PGPASSFILE");

    // Here the file does not exist beforehand, so rememberPassword has to create it, and with the
    // private rights from the start.
    TemporaryFolder fresh;
    ::setenv("PGPASSFILE", (fresh.path() / "new").c_str(), 1);
    rememberPassword({"db.office", 5433, "tess:aline", "front\\desk", false}, "pa:ss\\word");
    ::unsetenv("PGPASSFILE");
    // Colons separate the fields, so a colon or backslash inside one gets a backslash before it:
    // tess:aline becomes tess\:aline and front\desk becomes front\\desk.
    EXPECT_EQ(readText(fresh.path() / "new"), "db.office:5433:tess\\:aline:front\\\\desk:pa\\:ss\\\\word\n");
    ASSERT_EQ(::stat((fresh.path() / "new").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);
}

TEST_F(OfficeDatabase, SavesListsLoadsAndDeletesPatientFiles) {
    const Json record = {{"patient", {{"name", "Ann Lee"}}}, {"teeth", {16, 26}}, {"note", "fine"}};
    // Without a base version this is a new file. Its name is put together from the form key, the
    // patient's name as a slug and the day: crown_pred, ann-lee, 2024-03-05.
    const SavedFile saved = files.save("crown_pred", "Ann Lee", record, march5, std::nullopt);
    EXPECT_EQ(saved.name, "crown_pred_ann-lee_2024-03-05.json");
    EXPECT_EQ(saved.mtime, march5);
    EXPECT_FALSE(saved.keptBoth);
    files.save("consent", "Bo Ng", Json::object(), march5 + 1000, std::nullopt);

    const auto listed = files.list();
    ASSERT_EQ(listed.size(), 2u);
    // Expected first although it was saved second: it is one second newer and its name also sorts
    // earlier, so this pair does not tell which of the two decides the order.
    EXPECT_EQ(listed[0].name, "consent_bo-ng_2024-03-05.json");
    EXPECT_EQ(listed[1].templateKey, "crown_pred");
    EXPECT_EQ(listed[1].patientName, "Ann Lee");
    EXPECT_EQ(listed[1].mtime, march5);

    const Json loaded = files.load(saved.name);
    EXPECT_EQ(loaded["name"], saved.name);
    EXPECT_EQ(loaded["template"], "crown_pred");
    EXPECT_EQ(loaded["patient_name"], "Ann Lee");
    EXPECT_EQ(loaded["mtime"], march5);
    // ordered_json compares objects with their key order, while plain json sorts its keys.
    // Converting both sides leaves the order out, so the test asks for the same content and not
    // for the same order of keys.
    EXPECT_EQ(nlohmann::json(loaded["data"]), nlohmann::json(record));

    files.remove(saved.name);
    EXPECT_EQ(namesOf(files), std::vector<std::string>{"consent_bo-ng_2024-03-05.json"});
    EXPECT_EQ(errorOf([&] { files.load(saved.name); }),
              "No patient file named crown_pred_ann-lee_2024-03-05.json in the office database");
    EXPECT_EQ(errorOf([&] { files.remove(saved.name); }),
              "No patient file named crown_pred_ann-lee_2024-03-05.json in the office database");
    // Only Bo's row is left and its empty record has no note, so the answer is empty. A row of
    // Ann's left behind could still show "fine" here.
    EXPECT_EQ(database.sql("select record->>'note' from patient_files"), "");
}

// Names follow the data folder's rule: the same slug and the same "-2", "-3" suffixes.
TEST_F(OfficeDatabase, NamesFilesAsTheDataFolderDoes) {
    // The folder store is the yardstick: both stores get the same saves in the same order, because
    // a suffix depends on which names were taken before.
    TemporaryFolder folder;
    FolderPatientFiles computer(folder.path());
    std::optional<FileVersion> base;
    // Names that differ only in case, spacing and punctuation, then an empty one and one with a
    // letter outside ASCII.
    const char* patients[] = {"Ann Lee", "ann lee!", "ANN  LEE", "", "Zoë Smith-Jones"};
    for (const char* patient : patients) {
        SCOPED_TRACE(patient);
        EXPECT_EQ(files.save("recall_letter", patient, Json::object(), march5, std::nullopt).name,
                  computer.save("recall_letter", patient, Json::object(), march5, std::nullopt).name);
    }
    // Every save had no base version, so none may replace another: five saves leave five files,
    // even where the slugs are equal.
    EXPECT_EQ(files.list().size(), std::size(patients));
}

// The same form saved again replaces the version it started from; a version another computer
// saved in the meantime is kept beside it and the save says so.
TEST_F(OfficeDatabase, ASaveNeverOverwritesAVersionItDidNotStartFrom) {
    // A second store with its own connection stands for another computer.
    PostgresStores frontDesk(database.connection(), false);
    const SavedFile first = files.save("consent", "Ann Lee", {{"v", 1}}, march5, std::nullopt);

    const SavedFile again = files.save("consent", "Ann Lee", {{"v", 2}}, march5, FileVersion{first.name, first.mtime});
    EXPECT_EQ(again.name, first.name);
    // Both saves are given march5, yet the second must get a later time. A version is known by its
    // name and time together, so with equal times the stale save below would look as if it had
    // started from the newest version.
    EXPECT_GT(again.mtime, first.mtime);
    EXPECT_FALSE(again.keptBoth);

    // The front desk opened the first version; the chair's second one is not lost.
    const SavedFile stale = frontDesk.patientFiles().save("consent", "Ann Lee", {{"v", 3}}, march5 + 5,
                                                          FileVersion{first.name, first.mtime});
    // The base still names the first time, which the second save has moved on from, so the record
    // goes to the next free name instead of replacing {"v": 2}.
    EXPECT_EQ(stale.name, "consent_ann-lee_2024-03-05-2.json");
    EXPECT_TRUE(stale.keptBoth);
    EXPECT_EQ(files.load(first.name)["data"]["v"], 2);
    EXPECT_EQ(files.load(stale.name)["data"]["v"], 3);

    // A new form for the same patient and day keeps the files already there.
    const SavedFile fresh = files.save("consent", "Ann Lee", {{"v", 4}}, march5, std::nullopt);
    // The plain name and "-2" are taken by now, so the new form gets "-3"; keptBoth is also true
    // for a new form whose name was already in use.
    EXPECT_EQ(fresh.name, "consent_ann-lee_2024-03-05-3.json");
    EXPECT_TRUE(fresh.keptBoth);
}

// Two computers saving the same new patient file at the same moment both keep their record.
TEST_F(OfficeDatabase, SimultaneousSavesOfTheSameNameKeepEveryRecord) {
    constexpr int savers = 6;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes to its own element without a lock and the
    // vector never moves its storage. The elements are read only after the joins.
    std::vector<SavedFile> saved(savers);
    for (int index = 0; index < savers; ++index)
        threads.emplace_back([&, index] {
            // A store for each thread gives each saver its own connection, so the collision is
            // settled in the database and not by a lock inside one store.
            PostgresStores computer(database.connection(), false);
            saved[index] = computer.patientFiles().save("consent", "Ann Lee", {{"by", index}}, march5, std::nullopt);
        });
    for (auto& thread : threads) thread.join();
    std::set<std::string> names;
    for (int index = 0; index < savers; ++index) {
        // Loading by the name a saver was given shows that it got the name of its own record;
        // distinct names alone would not catch two that were swapped.
        names.insert(saved[index].name);
        EXPECT_EQ(files.load(saved[index].name)["data"]["by"], index);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(savers));
}

// Hostile texts reach the server only as parameters: they come back as they went in and the
// tables are still there.
TEST_F(OfficeDatabase, HostileTextsAreStoredAsTheyAre) {
    const std::string hostile[] = {
        "O'Brien'); drop table patient_files; --",
        "back\\slash \\' \\\\",
        "100% _under_ %_%",
        "$1 $$ $tag$ ::jsonb",
        "\"quoted\" {braces} [brackets]",
        [] {
            // Adds seven bytes at a time until 10 KiB are reached: 1463 rounds make 10241 bytes,
            // nearly all of them characters with a meaning in SQL, LIKE or JSON.
            std::string text;
            while (text.size() < 10 * 1024) text += "'%_\\\"; ";
            return text;
        }(),
        "Zoë Ångström 李 🦷",
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text.substr(0, 40));
        // The text goes in as a value, as a key and at the end of a long string, since keys and
        // values are escaped separately in JSON.
        const Json record = {{"note", text}, {text, "as a key"}, {"long", std::string(10 * 1024, 'x') + text}};
        const SavedFile saved = files.save("consent", text, record, march5, std::nullopt);
        const Json loaded = files.load(saved.name);
        EXPECT_EQ(loaded["patient_name"], text);
        EXPECT_EQ(loaded["data"]["note"], text);
        EXPECT_EQ(loaded["data"][text], "as a key");
        const std::string fileLike = text + ".json";
        // No file bears this name, so both calls must fail. The count after the loop shows that
        // the removes did not take a stored file with them.
        EXPECT_NE(errorOf([&] { files.load(fileLike); }), "(no error)");
        EXPECT_NE(errorOf([&] { files.remove(fileLike); }), "(no error)");
        stores.settings().put(text, text);
        EXPECT_EQ(stores.settings().get(text), Json(text));
    }
    EXPECT_EQ(files.list().size(), std::size(hostile));
}

// The server cannot hold a NUL in text: such a save is refused whole, with a readable text.
TEST_F(OfficeDatabase, TextHoldingANulIsRefusedWithoutWritingAnything) {
    // The length is given because a constructor taking only the literal would stop at the NUL and
    // keep "Ann".
    const std::string withNul("Ann\0Lee", 7);
    EXPECT_EQ(errorOf([&] { files.save("consent", withNul, Json::object(), march5, std::nullopt); }),
              "The office database cannot store text holding a NUL character");
    // Here the NUL sits inside the record and not in the patient's name; the test asks for a
    // refusal but does not fix its text.
    EXPECT_NE(errorOf([&] { files.save("consent", "Ann", {{"note", withNul}}, march5, std::nullopt); }), "(no error)");
    EXPECT_NE(errorOf([&] { files.load(withNul + ".json"); }), "(no error)");
    EXPECT_NE(errorOf([&] { stores.settings().put(withNul, 1); }), "(no error)");
    EXPECT_TRUE(files.list().empty());
}

TEST_F(OfficeDatabase, RefusesNamesAndKeysThatAreNotAPatientFilesOrAForms) {
    const char* names[] = {"../settings.json", "a/b.json", "notjson", "..json"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // rfind with position 0 looks only at the beginning, so 0 means that the message starts
        // with this text, whatever follows it.
        EXPECT_EQ(errorOf([&] { files.load(name); }).rfind("Not a patient file name", 0), 0u);
    }
    EXPECT_EQ(errorOf([&] { files.save("Consent'--", "Ann", Json::object(), march5, std::nullopt); }),
              "Not a form key: \"Consent'--\"");
    EXPECT_EQ(errorOf([&] { stores.templates().read("../x"); }), "unknown template: ../x");
}

TEST_F(OfficeDatabase, SettingsAreSharedByEveryComputer) {
    // Values written by one store are read by the other, so a store that answered from its own
    // memory after the front desk's change would fail.
    PostgresStores frontDesk(database.connection(), false);
    // A key that was never put gives an empty optional, not an empty JSON object.
    EXPECT_FALSE(stores.settings().get("settings"));
    stores.settings().put("settings", {{"practice", {{"name", "Maple Dental"}}}});
    EXPECT_EQ(frontDesk.settings().get("settings"), Json({{"practice", {{"name", "Maple Dental"}}}}));
    frontDesk.settings().put("settings", {{"practice", {{"name", "Birch Dental"}}}});
    stores.settings().put("other", 1);
    // The last put of a key wins whole, and putting "other" leaves "settings" alone.
    EXPECT_EQ(stores.settings().get("settings"), Json({{"practice", {{"name", "Birch Dental"}}}}));
    // Two keys were put but one row is expected, so a key does not get a row of its own.
    EXPECT_EQ(database.sql("select count(*) from practice_settings"), "1");
}

TEST_F(OfficeDatabase, TemplatesKeepTheirBytes) {
    // Eleven bytes are the ten written out and the literal's closing NUL. With a NUL in the
    // middle, one at the end and 0xff 0xfe, which is not UTF-8, the content survives only if it is
    // handled as bytes.
    const std::string bytes("PK\x03\x04\0\xff\xfe'\\%", 11);
    EXPECT_FALSE(stores.templates().read("consent_form"));
    stores.templates().write("consent_form", bytes);
    EXPECT_EQ(stores.templates().read("consent_form"), bytes);
    EXPECT_TRUE(stores.templates().modified("consent_form"));
    // The time of change exists only for a template the database holds; for another form it is
    // empty.
    EXPECT_FALSE(stores.templates().modified("crown_pred"));
    stores.templates().remove("consent_form");
    EXPECT_FALSE(stores.templates().read("consent_form"));
}

// Another computer's saves and deletes reach a listening store within a second.
TEST_F(OfficeDatabase, ListeningStoreHearsOtherComputersSavesAndDeletes) {
    PostgresStores listening(database.connection(), true);
    // Looks every 5 ms for up to a second, then reads the count once more, so a change that
    // arrives during the last pause still counts.
    const auto waitForMore = [&](int64_t than) {
        const auto until = std::chrono::steady_clock::now() + 1s;
        while (listening.patientFiles().changeCount() <= than && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        return listening.patientFiles().changeCount() > than;
    };
    // Nothing has been saved yet, so a count above 0 comes from the listener connecting. Waiting
    // for it matters: PostgreSQL does not deliver notifications sent before a session began to
    // listen.
    ASSERT_TRUE(waitForMore(0)) << "the listener connects";
    // Read before the save, so that a notification arriving at once is still above it.
    int64_t seen = listening.patientFiles().changeCount();
    const SavedFile saved = files.save("consent", "Ann", Json::object(), march5, std::nullopt);
    EXPECT_TRUE(waitForMore(seen));
    seen = listening.patientFiles().changeCount();
    files.remove(saved.name);
    EXPECT_TRUE(waitForMore(seen));
    EXPECT_EQ(stores.patientFiles().changeCount(), 0) << "a store that does not listen counts nothing";
}

// "Copy this computer's patient files": each file once, a different one under the next free
// name, the templates the database lacks, the settings when it has none; again, nothing new.
TEST_F(OfficeDatabase, CopiesThisComputersDataOnce) {
    TemporaryFolder folder;
    // Ann's file is the same on both sides, Bo's has the same name but other content, and Cy's is
    // only on the computer: one for each outcome the report counts.
    FolderStores computer(folder.path());
    computer.patientFiles().save("consent", "Ann", {{"v", "same"}}, march5, std::nullopt);
    computer.patientFiles().save("consent", "Bo", {{"v", "mine"}}, march5, std::nullopt);
    computer.patientFiles().save("recall_letter", "Cy", {{"v", "new"}}, march5 + 7, std::nullopt);
    computer.templates().write("consent_form", "computer's consent");
    computer.templates().write("recall_letter", "computer's recall");
    computer.settings().put("settings", {{"practice", {{"name", "Maple Dental"}}}});
    files.save("consent", "Ann", {{"v", "same"}}, march5, std::nullopt);
    files.save("consent", "Bo", {{"v", "theirs"}}, march5, std::nullopt);
    stores.templates().write("consent_form", "office's consent");

    const CopyReport first = copyToDatabase(computer, stores);
    EXPECT_EQ(first.filesCopied, 1);
    EXPECT_EQ(first.filesSkipped, 1);
    EXPECT_EQ(first.filesKeptBoth, 1);
    EXPECT_EQ(first.templatesCopied, 1);
    EXPECT_EQ(first.templatesSkipped, 1);
    EXPECT_TRUE(first.settingsCopied);
    // The copy keeps the time of the original save, here march5 + 7, instead of the time of
    // copying.
    EXPECT_EQ(files.load("recall_letter_cy_2024-03-05.json")["mtime"], march5 + 7);
    EXPECT_EQ(files.load("consent_bo_2024-03-05.json")["data"]["v"], "theirs");
    EXPECT_EQ(files.load("consent_bo_2024-03-05-2.json")["data"]["v"], "mine");
    EXPECT_EQ(stores.templates().read("consent_form"), "office's consent");
    EXPECT_EQ(stores.templates().read("recall_letter"), "computer's recall");
    EXPECT_EQ(stores.settings().get("settings"), Json({{"practice", {{"name", "Maple Dental"}}}}));

    // Changed between the two runs to show that the office's settings stay as they are once there
    // are any.
    computer.settings().put("settings", {{"practice", {{"name", "Changed Here"}}}});
    const CopyReport second = copyToDatabase(computer, stores);
    EXPECT_EQ(second.filesCopied + second.filesKeptBoth + second.templatesCopied, 0);
    // Ann, Bo and Cy are all skipped now. Bo's file has to be recognised under "-2", where the
    // first run put it, or each further run would add another copy.
    EXPECT_EQ(second.filesSkipped, 3);
    EXPECT_FALSE(second.settingsCopied);
    EXPECT_EQ(stores.settings().get("settings"), Json({{"practice", {{"name", "Maple Dental"}}}}));
    // Ann, two of Bo's and Cy: 1 + 2 + 1 files after both runs.
    EXPECT_EQ(files.list().size(), 4u);
}

// While the server is away every action says so with the library's text; once it is back the
// next action works on the same stores.
TEST_F(OfficeDatabase, ReconnectsOnTheNextActionAfterTheServerCameBack) {
    // Leaves the store with a connection that was in use, so the kill hits an open one.
    files.save("consent", "Ann", Json::object(), march5, std::nullopt);
    cluster("kill");
    const std::string away = errorOf([&] { files.save("consent", "Bo", Json::object(), march5, std::nullopt); });
    // Only the beginning is compared, since the rest is the library's own text about the failure.
    EXPECT_EQ(away.rfind("The office database cannot be reached: ", 0), 0u) << away;
    EXPECT_EQ(errorOf([&] { files.list(); }).rfind("The office database cannot be reached: ", 0), 0u);
    cluster("start");
    // The plain name without "-2" shows that the failed save of Bo's file left nothing behind.
    EXPECT_EQ(files.save("consent", "Bo", Json::object(), march5, std::nullopt).name, "consent_bo_2024-03-05.json");
    EXPECT_EQ(files.list().size(), 2u);
    // A connection that went stale while the server restarted is replaced without a word.
    cluster("stop");
    // No action runs between stop and start, so the store still holds its old connection. The next
    // save has to notice that and succeed at the first call, without an error for the user.
    cluster("start");
    EXPECT_EQ(files.save("consent", "Cy", Json::object(), march5, std::nullopt).name, "consent_cy_2024-03-05.json");
}

TEST(SharedDataChoice, IsKeptBesideTheSettingsWithoutAPassword) {
    TemporaryFolder folder;
    // With nothing written yet the choice falls back to this computer's own folder.
    EXPECT_FALSE(readSharedDataChoice(folder.path()).officeDatabase);
    SharedDataChoice choice{true, {"db.office", 5433, "tessaline", "front", true}};
    writeSharedDataChoice(folder.path(), choice);
    const SharedDataChoice read = readSharedDataChoice(folder.path());
    EXPECT_TRUE(read.officeDatabase);
    EXPECT_EQ(read.address.host, "db.office");
    EXPECT_EQ(read.address.port, 5433);
    EXPECT_EQ(read.address.database, "tessaline");
    EXPECT_EQ(read.address.user, "front");
    EXPECT_TRUE(read.address.requireEncryption);
    writeText(sharedDataFile(folder.path()), "{broken");
    // A file that cannot be parsed counts as no choice instead of throwing.
    EXPECT_FALSE(readSharedDataChoice(folder.path()).officeDatabase);
    const char* refused[] = {R"({"kind": "cloud"})", R"({"kind": "database", "port": 70000})",
                             R"({"kind": "database", "host": 5})",
                             R"({"kind": "database", "require_encryption": "yes"})"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Unlike reading the file, parsing a choice directly is strict: an unknown kind, a port
        // above 65535, or a value of the wrong type throws.
        EXPECT_THROW(choiceFromJson(Json::parse(text)), std::invalid_argument);
    }
    // Within the quotes a quote or backslash gets a backslash before it, so h'o\st becomes
    // h\'o\\st. The empty user is left out altogether, and the required encryption becomes sslmode
    // 'require'.
    EXPECT_EQ(connectionString({"h'o\\st", 5433, "db", "", true}),
              "host='h\\'o\\\\st' port='5433' dbname='db' sslmode='require' application_name='Tessaline' "
              "connect_timeout='5'");
}

}
}
