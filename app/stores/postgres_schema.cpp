/*
 * Decides whether a database can be used by comparing the version stored in it with the number of
 * migrations built in here, and creates or upgrades its tables. inspectSchema only classifies;
 * prepareSchema classifies again under a lock before it changes anything, and requireUsableSchema
 * picks between accepting, upgrading and refusing with the text from schemaProblem.
 */
#include "app/stores/postgres_schema.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace tessaline::app {

namespace {

// Schema version N is reached by running the statements of entry N-1 in order; a new version
// appends an entry and never edits an earlier one.
const std::array<std::vector<std::string_view>, 1> migrations = {{
    {
        "create table tessaline_schema (version integer not null)",
        "create table patient_files (name text primary key, template text not null, patient_name text not null, "
        "mtime bigint not null, record jsonb not null)",
        "create index patient_files_newest_first on patient_files (mtime desc, name)",
        "create table practice_settings (only_row boolean primary key default true check (only_row), "
        "vals jsonb not null)",
        "create table office_templates (form_key text primary key, bytes bytea not null, modified bigint not null)",
    },
}};

// Serialises preparations from several computers at once; any constant of our own would do.
constexpr std::string_view preparationLock = "select pg_advisory_xact_lock(7461737365)";

}

// The version follows from the length of the migrations list, so appending an entry is enough to
// make existing databases count as older.
int latestSchemaVersion() { return static_cast<int>(migrations.size()); }

SchemaState inspectSchema(DatabaseConnection& connection) {
    // One row answers two questions: whether the version table exists, and how many tables, views
    // and the like the current schema holds. Indexes and sequences are not counted, so they alone
    // do not make a database foreign.
    const Result tables = connection.run(
        "select to_regclass('tessaline_schema') is not null, count(*) from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "where n.nspname = current_schema() and c.relkind in ('r', 'v', 'm', 'p', 'f')");
    const bool ours = field(tables, 0, 0) == "t";
    if (!ours) return {integerField(tables, 0, 1) == 0 ? SchemaState::Kind::empty : SchemaState::Kind::foreign, 0};
    const Result version = connection.run("select coalesce(max(version), 0) from tessaline_schema");
    const int held = static_cast<int>(integerField(version, 0, 0));
    if (held < latestSchemaVersion()) return {SchemaState::Kind::older, held};
    if (held > latestSchemaVersion()) return {SchemaState::Kind::newer, held};
    return {SchemaState::Kind::current, held};
}

std::string schemaProblem(const SchemaState& state) {
    switch (state.kind) {
        case SchemaState::Kind::empty:
            return "The office database is not prepared for Tessaline yet: prepare it on the settings page";
        case SchemaState::Kind::foreign:
            return "The office database is not a Tessaline database: it holds other tables, which Tessaline "
                   "leaves as they are";
        case SchemaState::Kind::newer:
            return "The office database was prepared by a newer Tessaline (schema " + std::to_string(state.version) +
                   "; this program knows up to " + std::to_string(latestSchemaVersion()) +
                   "): update Tessaline on this computer";
        // An older schema gets no text because requireUsableSchema upgrades it instead of refusing
        // it.
        case SchemaState::Kind::older:
        case SchemaState::Kind::current:
            break;
    }
    return {};
}

void prepareSchema(DatabaseConnection& connection) {
    connection.transaction([&] {
        // The lock comes before the inspection: a second computer waits here, then sees the first
        // one's committed tables as current and runs no migration.
        connection.run(preparationLock);
        const SchemaState state = inspectSchema(connection);
        if (state.kind == SchemaState::Kind::foreign || state.kind == SchemaState::Kind::newer)
            throw DatabaseRefused("", schemaProblem(state));
        // Starting at the held version runs just the missing entries: from 0 to 1 runs
        // migrations[0], while a database already at 1 skips the loop. PostgreSQL rolls back table
        // creation too, so a failing statement leaves no half-made schema.
        for (int version = state.version; version < latestSchemaVersion(); ++version) {
            for (std::string_view statement : migrations[version]) connection.run(statement);
        }
        // Clearing first leaves exactly one version row, whatever was held before.
        connection.run("delete from tessaline_schema");
        connection.run("insert into tessaline_schema (version) values ($1::integer)",
                       {{std::to_string(latestSchemaVersion())}});
    });
}

// As the callback of a new connection this runs inside open(), before the caller's statement is
// sent, so the upgrade's transaction has ended before a caller's own begin.
void requireUsableSchema(DatabaseConnection& connection) {
    const SchemaState state = inspectSchema(connection);
    if (state.kind == SchemaState::Kind::older) {
        prepareSchema(connection);
        return;
    }
    if (state.kind != SchemaState::Kind::current) throw DatabaseRefused("", schemaProblem(state));
}

}
