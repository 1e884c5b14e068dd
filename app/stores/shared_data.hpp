#pragma once

#include "app/stores/database_address.hpp"
#include "app/stores/stores.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessaline::app {

// Where this computer keeps the office's data: its own data folder (the default) or an office
// database. Kept in <data folder>/shared-data.json, beside settings.json; never a password.
struct SharedDataChoice {
    bool officeDatabase = false;
    DatabaseAddress address;
};

std::filesystem::path sharedDataFile(const std::filesystem::path& dataFolder);

// A missing or unreadable file chooses this computer.
SharedDataChoice readSharedDataChoice(const std::filesystem::path& dataFolder);
void writeSharedDataChoice(const std::filesystem::path& dataFolder, const SharedDataChoice& choice);

// {"kind": "computer" | "database", "host", "port", "database", "user", "require_encryption"}
nlohmann::ordered_json choiceJson(const SharedDataChoice& choice);
// std::invalid_argument with a readable text for anything else.
SharedDataChoice choiceFromJson(const nlohmann::ordered_json& json);

// The stores of the choice; an office database is reached on first use.
std::unique_ptr<Stores> openStores(const std::filesystem::path& dataFolder, const SharedDataChoice& choice,
                                   bool listenForChanges);

// Keeps the password in the user's PostgreSQL password file ($PGPASSFILE, else ~/.pgpass, mode
// 0600), replacing an earlier one for the same server, database and user.
void rememberPassword(const DatabaseAddress& address, const std::string& password);

// What "Test connection" found.
struct DatabaseCheck {
    // "unreachable", "encryption", "password", "no_database", "empty", "foreign", "newer", "ready"
    std::string state;
    std::string message;
};

// Connects (with `password` when given, else the password file or the server's own
// authentication) and looks at the schema without changing anything.
DatabaseCheck checkDatabase(const DatabaseAddress& address, const std::optional<std::string>& password);

// Prepares an empty database (or upgrades an older one); refuses any other with its reason.
void prepareDatabase(const DatabaseAddress& address, const std::optional<std::string>& password);

}
