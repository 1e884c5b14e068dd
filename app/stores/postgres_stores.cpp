/*
 * Keeps settings, patient files and form templates in PostgreSQL behind the store interfaces. The
 * three stores share one DatabaseConnection, whose schema check runs on each new connection.
 * Saving, copying and deleting patient files happens in transactions that also send a
 * notification, and an optional background thread with a connection of its own turns such
 * notifications into a counter that changeCount() reads. That atomic counter is the only state the
 * thread shares with the stores.
 */
#include "app/stores/postgres_stores.hpp"

#include "app/json_error.hpp"
#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/stores/file_names.hpp"
#include "app/stores/patient_files.hpp"
#include "app/stores/postgres_schema.hpp"
#include "forms/catalogue.hpp"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view jsonExtension = ".json";
// Must stay lower case: announce() passes the name as a string, while listen() puts it unquoted
// into a statement, where PostgreSQL folds it to lower case.
constexpr std::string_view changesChannel = "tessaline_patient_files";

// dump() throws on text that is not UTF-8; callers get a FileError instead. PatientFiles calls
// this before opening a transaction, so bad text never leaves one half done.
std::string dumped(const Json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error&) {
        throw FileError(FileError::Kind::failed, "The patient file holds text that is not valid UTF-8");
    }
}

Json parsedColumn(const Result& result, int row, int column) {
    try {
        return parseJsonWithinLimits(field(result, row, column));
    } catch (const nlohmann::json::parse_error& error) {
        throw FileError(FileError::Kind::failed,
                        "The office database holds a patient file that cannot be read: " + jsonErrorText(error));
    }
}

// Expects a name that ends in ".json": "a_b.json" gives "a_b". Callers pass a generated name or
// one that checkSubmissionName let through.
std::string stemOf(std::string_view name) { return std::string(name.substr(0, name.size() - jsonExtension.size())); }

// Saves of names that share a stem wait for each other, so two computers never pick the same
// free name; the lock ends with the transaction.
void lockStem(DatabaseConnection& connection, const std::string& stem) {
    // Has to run inside transaction(): on its own, the statement would be its own transaction and
    // the lock would be gone at once. Two stems with the same hash merely wait for each other.
    connection.run("select pg_advisory_xact_lock(hashtextextended($1, 0))", {{stem}});
}

void announce(DatabaseConnection& connection, const std::string& name) {
    // PostgreSQL delivers the notification at commit and drops it on rollback, so listeners hear
    // of a change only once they can read it.
    connection.run("select pg_notify($1, $2)", {{changesChannel}, {name}});
}

void writeFile(DatabaseConnection& connection, const std::string& name, std::string_view formKey,
               std::string_view patientName, int64_t mtime, const std::string& record) {
    const std::string time = std::to_string(mtime);
    // An existing row of this name is overwritten without a question, so callers settle the name
    // under the stem lock first and call this inside the same transaction.
    connection.run(
        "insert into patient_files (name, template, patient_name, mtime, record) "
        "values ($1, $2, $3, $4::bigint, $5::jsonb) on conflict (name) do update set template = excluded.template, "
        "patient_name = excluded.patient_name, mtime = excluded.mtime, record = excluded.record",
        {{name}, {formKey}, {patientName}, {time}, {record}});
    announce(connection, name);
}

std::string requiredText(const Json& file, const char* member) {
    auto found = file.find(member);
    // A missing member or one that is not a string gives "" rather than an error; the caller has
    // to reject an empty value where it matters.
    return found != file.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Holds all settings as members of one JSON object in a single row; the table's only_row key
// admits no second row.
class Settings : public SettingsSource {
public:
    explicit Settings(DatabaseConnection& connection) : connection_(connection) {}

    std::optional<Json> get(const std::string& key) const override {
        const Result result = connection_.run("select (vals -> $1)::text from practice_settings", {{key}});
        // No row yet and an absent key both give nullopt. A stored JSON null is different: its
        // text is the word null, which parses to a JSON null.
        if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0)) return std::nullopt;
        return parsedColumn(result, 0, 0);
    }

    void put(const std::string& key, Json value) override {
        // The || operator merges at the top level, so other keys survive: {"a":1,"b":2} with b put
        // as 3 becomes {"a":1,"b":3}. A nested object is replaced whole. The ::text cast is needed
        // because jsonb_build_object takes arguments of any type and gives the server nothing to
        // infer from.
        connection_.run(
            "insert into practice_settings (vals) values (jsonb_build_object($1::text, $2::jsonb)) "
            "on conflict (only_row) do update set vals = practice_settings.vals || excluded.vals",
            {{key}, {dumped(value)}});
    }

private:
    DatabaseConnection& connection_;
};

class PatientFiles : public PatientFileStore {
public:
    PatientFiles(DatabaseConnection& connection, const std::atomic<int64_t>& changes)
        : connection_(connection), changes_(changes) {}

    SavedFile save(std::string_view formKey, std::string_view patientName, const Json& record, int64_t now,
                   const std::optional<FileVersion>& base) override {
        // The checks, the conversion to text and the name come before the transaction, so a
        // rejected record costs no lock.
        checkFormKey(formKey);
        if (!record.is_object()) throw FileError(FileError::Kind::failed, "The form data is not a JSON object");
        const std::string text = dumped(record);
        const std::string stem = stemOf(submissionFileName(formKey, patientName, now));
        SavedFile saved;
        connection_.transaction([&] {
            lockStem(connection_, stem);
            saved = {};
            std::optional<int64_t> replaced;
            // The callback answers whether a candidate name may be used: yes for a free name or
            // for the very version the form was loaded from, no for another patient's file. "for
            // update" holds a found row until commit, so it cannot be changed or deleted between
            // this look and the write.
            saved.name = firstUsableName(stem, jsonExtension, [&](const std::string& candidate) {
                const Result row = connection_.run(
                    "select patient_name, mtime from patient_files where name = $1 for update", {{candidate}});
                if (PQntuples(row.get()) == 0) return true;
                if (field(row, 0, 0) != patientName) return false;
                const int64_t mtime = integerField(row, 0, 1);
                // Only the version this form started from is replaced; any other is kept beside it.
                if (base && base->name == candidate && base->mtime == mtime) {
                    // The old time is kept so the new one can be forced past it: with 5000 stored,
                    // a clock at 4000 gives 5001 and one at 9000 gives 9000. With an unchanged
                    // time, another form still holding the old version would match and overwrite
                    // this save.
                    replaced = mtime;
                    return true;
                }
                // This is also reached without a base: a second new form for the same patient and
                // day takes a further name instead of replacing the first.
                saved.keptBoth = true;
                return false;
            });
            // A replaced file's time always moves on, so it names the new version.
            saved.mtime = replaced ? std::max(now, *replaced + 1) : now;
            writeFile(connection_, saved.name, formKey, patientName, saved.mtime, text);
        });
        return saved;
    }

    std::vector<SubmissionSummary> list() override {
        // The name breaks ties between equal times, which keeps the order stable; the record
        // column is left out, so listing does not fetch whole files.
        const Result rows =
            connection_.run("select name, template, patient_name, mtime from patient_files order by mtime desc, name");
        std::vector<SubmissionSummary> summaries;
        const int count = PQntuples(rows.get());
        summaries.reserve(count);
        for (int row = 0; row < count; ++row)
            summaries.push_back(
                {field(rows, row, 0), field(rows, row, 1), field(rows, row, 2), integerField(rows, row, 3)});
        return summaries;
    }

    Json load(std::string_view name) override {
        checkSubmissionName(name);
        const Result row = connection_.run(
            "select template, patient_name, mtime, record::text from patient_files where name = $1", {{name}});
        if (PQntuples(row.get()) == 0) throw missing(name);
        // These member names are the ones copy() reads, so a loaded file can be handed to it as it
        // is.
        Json file = Json::object();
        file["name"] = std::string(name);
        file["template"] = field(row, 0, 0);
        file["patient_name"] = field(row, 0, 1);
        file["mtime"] = integerField(row, 0, 2);
        file["data"] = parsedColumn(row, 0, 3);
        return file;
    }

    void remove(std::string_view name) override {
        checkSubmissionName(name);
        bool found = false;
        connection_.transaction([&] {
            // "returning 1" yields a row only if something was deleted. That decides the
            // notification, and after the commit whether the caller gets a `missing` error.
            const Result row = connection_.run("delete from patient_files where name = $1 returning 1", {{name}});
            found = PQntuples(row.get()) > 0;
            if (found) announce(connection_, std::string(name));
        });
        if (!found) throw missing(name);
    }

    // Atomic because the listener thread raises it while other threads may read it. Without a
    // listener it stays 0.
    int64_t changeCount() const override { return changes_.load(); }

    CopyOutcome copy(const Json& file) {
        const std::string name = requiredText(file, "name");
        checkSubmissionName(name);
        const std::string formKey = requiredText(file, "template");
        const std::string patientName = requiredText(file, "patient_name");
        auto mtime = file.find("mtime");
        // A missing or non-integer time becomes 0, which sorts the copy behind files with later
        // times.
        const int64_t time = mtime != file.end() && mtime->is_number_integer() ? mtime->get<int64_t>() : 0;
        auto data = file.find("data");
        const std::string record = dumped(data != file.end() ? *data : Json::object());
        const std::string stem = stemOf(name);
        CopyOutcome outcome = CopyOutcome::copied;
        connection_.transaction([&] {
            lockStem(connection_, stem);
            outcome = CopyOutcome::copied;
            bool same = false;
            // Walks the names until one is free or already holds the same content. If a.json
            // differs and a-2.json is equal, the outcome first turns to keptBoth, then `same` ends
            // the search and the result is skipped. So repeating a copy adds no duplicates.
            // Comparing as jsonb ignores member order and spacing; the time is not compared.
            const std::string target = firstUsableName(stem, jsonExtension, [&](const std::string& candidate) {
                const Result row = connection_.run(
                    "select template = $2 and patient_name = $3 and record = $4::jsonb from patient_files "
                    "where name = $1",
                    {{candidate}, {formKey}, {patientName}, {record}});
                if (PQntuples(row.get()) == 0) return true;
                same = field(row, 0, 0) == "t";
                if (!same) outcome = CopyOutcome::keptBoth;
                return same;
            });
            if (same) {
                outcome = CopyOutcome::skipped;
                return;
            }
            // The file's own time is stored, not the current one, so copies keep their place in
            // the list.
            writeFile(connection_, target, formKey, patientName, time, record);
        });
        return outcome;
    }

private:
    static FileError missing(std::string_view name) {
        return FileError(FileError::Kind::missing,
                         "No patient file named " + std::string(name) + " in the office database");
    }

    DatabaseConnection& connection_;
    const std::atomic<int64_t>& changes_;
};

// Throws invalid_argument, not the FileError that patient files use, for a form the catalogue does
// not know.
void requireCatalogueForm(std::string_view formKey) {
    if (!forms::findCatalogueEntry(formKey)) throw std::invalid_argument("unknown template: " + std::string(formKey));
}

class Templates : public TemplateStore {
public:
    explicit Templates(DatabaseConnection& connection) : connection_(connection) {}

    std::optional<std::string> read(std::string_view formKey) override {
        requireCatalogueForm(formKey);
        // The binary result makes the bytes arrive as stored; as text, PostgreSQL would send bytea
        // in an escaped form.
        const Result row = connection_.run("select bytes from office_templates where form_key = $1", {{formKey}}, true);
        if (PQntuples(row.get()) == 0) return std::nullopt;
        return field(row, 0, 0);
    }

    std::optional<int64_t> modified(std::string_view formKey) override {
        requireCatalogueForm(formKey);
        const Result row = connection_.run("select modified from office_templates where form_key = $1", {{formKey}});
        if (PQntuples(row.get()) == 0) return std::nullopt;
        return integerField(row, 0, 0);
    }

    void write(std::string_view formKey, std::string_view bytes) override {
        requireCatalogueForm(formKey);
        store(formKey, bytes, nowMilliseconds(), true);
    }

    void remove(std::string_view formKey) override {
        requireCatalogueForm(formKey);
        // Deleting a template that is not there changes nothing and is no error, unlike removing a
        // patient file.
        connection_.run("delete from office_templates where form_key = $1", {{formKey}});
    }

    // Whether a row was written: without `replace`, a form that has one keeps it.
    bool store(std::string_view formKey, std::string_view bytes, int64_t modified, bool replace) {
        const std::string time = std::to_string(modified);
        // "returning 1" gives a row for an insert or an update but none for "do nothing", which is
        // how the answer is found. The bytes travel as a binary parameter since they may hold
        // NULs, which text parameters refuse.
        const Result written = connection_.run(
            replace ? "insert into office_templates (form_key, bytes, modified) values ($1, $2::bytea, $3::bigint) "
                      "on conflict (form_key) do update set bytes = excluded.bytes, modified = excluded.modified "
                      "returning 1"
                    : "insert into office_templates (form_key, bytes, modified) values ($1, $2::bytea, $3::bigint) "
                      "on conflict (form_key) do nothing returning 1",
            {{formKey}, {bytes, true}, {time}});
        return PQntuples(written.get()) > 0;
    }

private:
    static int64_t nowMilliseconds() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    DatabaseConnection& connection_;
};

// Follows the other computers' saves and deletes on a connection of its own, and counts them.
void listen(const std::string& connection, std::atomic<int64_t>& changes, std::stop_token stop) {
    using namespace std::chrono_literals;
    while (!stop.stop_requested()) {
        PGconn* handle = PQconnectdb(connection.c_str());
        // Connects directly, without the schema check, and a failed attempt leads to the pause
        // below instead of an exception. The result may outlive the handle finished further down,
        // as libpq allows.
        Result listening(handle && PQstatus(handle) == CONNECTION_OK
                             ? PQexec(handle, ("listen " + std::string(changesChannel)).c_str())
                             : nullptr);
        if (listening && PQresultStatus(listening.get()) == PGRES_COMMAND_OK) {
            // Whatever happened while no one listened is news as well.
            ++changes;
            while (!stop.stop_requested()) {
                pollfd socket{PQsocket(handle), POLLIN, 0};
                // The 100 ms limit lets a stop request be noticed on a quiet connection. A failing
                // poll or read leaves the inner loop, so the outer one connects afresh.
                if (poll(&socket, 1, 100) < 0 || !PQconsumeInput(handle)) break;
                while (PGnotify* note = PQnotifies(handle)) {
                    // The payload is not looked at: a change is just counted, including this
                    // program's own saves, since they come from another session.
                    ++changes;
                    PQfreemem(note);
                }
            }
        }
        PQfinish(handle);
        // Waits half a second before the next attempt, in slices so that a stop request is not
        // held up.
        for (int wait = 0; wait < 5 && !stop.stop_requested(); ++wait) std::this_thread::sleep_for(100ms);
    }
}

}

// The order of members matters. The stores keep references to `connection` and `changes`, which
// are therefore declared first, and `listener` comes last: it is destroyed first, and its jthread
// destructor requests a stop and joins before the counter it writes to goes away.
struct PostgresStores::Parts {
    explicit Parts(std::string connectionText)
        : connection(std::move(connectionText), requireUsableSchema),
          settings(connection),
          files(connection, changes),
          templates(connection) {}

    std::atomic<int64_t> changes{0};
    DatabaseConnection connection;
    Settings settings;
    PatientFiles files;
    Templates templates;
    std::jthread listener;
};

PostgresStores::PostgresStores(std::string connection, bool listenForChanges)
    : parts_(std::make_unique<Parts>(connection)) {
    // The thread gets its own copy of the connection text but a reference to the counter, which
    // stays valid because Parts lives on the heap and outlasts the thread.
    if (listenForChanges)
        parts_->listener = std::jthread(
            [connection, &changes = parts_->changes](std::stop_token stop) { listen(connection, changes, stop); });
}

PostgresStores::~PostgresStores() = default;

SettingsSource& PostgresStores::settings() { return parts_->settings; }
PatientFileStore& PostgresStores::patientFiles() { return parts_->files; }
TemplateStore& PostgresStores::templates() { return parts_->templates; }

CopyOutcome PostgresStores::copyPatientFile(const Json& file) { return parts_->files.copy(file); }

bool PostgresStores::copyTemplate(std::string_view formKey, std::string_view bytes, int64_t modified) {
    requireCatalogueForm(formKey);
    // Passing false keeps a template the database already has, and the answer is then false; the
    // given time is stored unchanged, whereas write() stamps the current one.
    return parts_->templates.store(formKey, bytes, modified, false);
}

}
