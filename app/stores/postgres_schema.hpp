#pragma once

#include "app/stores/postgres_connection.hpp"

namespace tessaline::app {

// What a database holds, as far as Tessaline is concerned.
struct SchemaState {
    enum class Kind { empty, older, current, newer, foreign } kind = Kind::empty;
    int version = 0;  // the schema version it holds, 0 when it has none
};

// The schema version this program creates and works with.
int latestSchemaVersion();

SchemaState inspectSchema(DatabaseConnection& connection);

// Creates the tables in an empty database or upgrades an older schema, in one transaction.
// A database holding other tables or a newer schema is refused (DatabaseRefused) untouched.
void prepareSchema(DatabaseConnection& connection);

// What the stores run on every new connection: an older schema is upgraded, anything else that is
// not the current schema is refused with a readable text.
void requireUsableSchema(DatabaseConnection& connection);

// The readable text for a database the stores cannot use; "" for a usable one.
std::string schemaProblem(const SchemaState& state);

}
