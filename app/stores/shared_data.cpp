/*
 * Turns the choice between the data folder and an office database into JSON and back, and opens
 * the stores that fit it. For a database it also tests the connection, prepares the schema and
 * records the password. The choice passes through the same validation wherever its JSON comes
 * from, and a file that fails it counts as no choice at all. The password travels apart from the
 * choice: it goes into a connection string for a test or preparation, or into the password file.
 * Builds without TESSALINE_OFFICE_DATABASE keep the same functions, but those that need the
 * database report or throw that it is missing.
 */
#include "app/stores/shared_data.hpp"

#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/data_folder.hpp"
#include "app/stores/folder_stores.hpp"
#if TESSALINE_OFFICE_DATABASE
#include "app/stores/postgres_schema.hpp"
#include "app/stores/postgres_stores.hpp"
#endif

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// Absent and null both read as empty text, so optional members need no check by the caller; a
// value of another type throws and names the member.
std::string textMember(const Json& json, const char* member) {
    auto found = json.find(member);
    if (found == json.end() || found->is_null()) return {};
    if (!found->is_string())
        throw std::invalid_argument(std::string("The connection's \"") + member + "\" must be text");
    return found->get<std::string>();
}

// A password file field: '\' and ':' escaped, an empty one matching anything.
std::string passwordFileField(const std::string& value) {
    if (value.empty()) return "*";
    std::string escaped;
    for (char c : value) {
        // The escape keeps a separator inside a value from ending the field: a:b is written as
        // a\:b.
        if (c == '\\' || c == ':') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The first four fields of a password file line, as written (escapes kept), joined.
std::string lineKey(const std::string& line) {
    // Counts only unescaped colons and cuts before the fourth, so db1:5432:office:anna:secret
    // gives db1:5432:office:anna. A line with fewer, such as a remark or a blank line, gives empty
    // text, which cannot equal a real key because that contains three colons.
    size_t fields = 0;
    for (size_t index = 0; index < line.size(); ++index) {
        if (line[index] == '\\') {
            // Steps over the escaped character too, so an escaped colon is not counted as a
            // separator.
            ++index;
        } else if (line[index] == ':' && ++fields == 4) {
            return line.substr(0, index);
        }
    }
    return {};
}

#if TESSALINE_OFFICE_DATABASE
bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// An empty host is shown as localhost and port 0 adds nothing: host db1 with port 5433 reads
// db1:5433, without a port just db1.
std::string place(const DatabaseAddress& address) {
    return (address.host.empty() ? std::string("localhost") : address.host) +
           (address.port ? ":" + std::to_string(address.port) : std::string());
}

// libpq's connection failures in the user's words, its own text after them.
DatabaseCheck connectionFailure(const DatabaseAddress& address, const std::string& text) {
    // The first match wins, so the order of these tests decides the state when the text fits
    // several. They look for English phrases; text that fits none of them ends up as
    // "unreachable".
    if (contains(text, "password authentication failed") || contains(text, "no password supplied") ||
        contains(text, "authentication failed"))
        return {"password", "The server refused the user name or password. " + text};
    if (contains(text, "database \"") && contains(text, "does not exist"))
        return {"no_database", "The server has no database named \"" + address.database + "\". " + text};
    if (contains(text, "role \"") && contains(text, "does not exist"))
        return {"password", "The server has no user named \"" + address.user + "\". " + text};
    if (contains(text, "SSL was required"))
        return {"encryption", "The server at " + place(address) +
                                  " does not offer encryption, which this computer requires. " + text};
    return {"unreachable", "The server at " + place(address) + " cannot be reached. " + text};
}
#endif

}

std::filesystem::path sharedDataFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "shared-data.json";
}

SharedDataChoice readSharedDataChoice(const std::filesystem::path& dataFolder) {
    try {
        // One bad member discards the whole choice: a file naming a database with port 70000 opens
        // this computer's folder, not the database on a default port.
        return choiceFromJson(parseJsonWithinLimits(readFileBytes(sharedDataFile(dataFolder))));
    } catch (const std::exception&) {
        return {};
    }
}

void writeSharedDataChoice(const std::filesystem::path& dataFolder, const SharedDataChoice& choice) {
    // With an error code given, a folder that cannot be created does not throw here; the write
    // below is attempted either way.
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    writeFileAtomically(sharedDataFile(dataFolder), choiceJson(choice).dump(2));
}

Json choiceJson(const SharedDataChoice& choice) {
    return Json{{"kind", choice.officeDatabase ? "database" : "computer"},
                {"host", choice.address.host},
                {"port", choice.address.port ? Json(choice.address.port) : Json(nullptr)},
                {"database", choice.address.database},
                {"user", choice.address.user},
                {"require_encryption", choice.address.requireEncryption}};
}

SharedDataChoice choiceFromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("The shared-data choice must be an object");
    SharedDataChoice choice;
    const std::string kind = textMember(json, "kind");
    // A missing "kind" arrives here as empty text and is refused too, so an empty object is not a
    // valid choice.
    if (kind != "computer" && kind != "database")
        throw std::invalid_argument("The shared-data choice's \"kind\" must be \"computer\" or \"database\"");
    choice.officeDatabase = kind == "database";
    choice.address.host = textMember(json, "host");
    choice.address.database = textMember(json, "database");
    choice.address.user = textMember(json, "user");
    if (auto port = json.find("port"); port != json.end() && !port->is_null()) {
        // A number with a fraction part, even 5432.0, is not an integer to the JSON library and is
        // refused. The range is checked as 64-bit before narrowing to int, so 4294967297 is
        // rejected instead of wrapping to 1.
        if (!port->is_number_integer() || port->get<int64_t>() < 1 || port->get<int64_t>() > 65535)
            throw std::invalid_argument("The connection's \"port\" must be a whole number from 1 to 65535");
        choice.address.port = port->get<int>();
    }
    if (auto encryption = json.find("require_encryption"); encryption != json.end() && !encryption->is_null()) {
        if (!encryption->is_boolean())
            throw std::invalid_argument("The connection's \"require_encryption\" must be true or false");
        choice.address.requireEncryption = encryption->get<bool>();
    }
    return choice;
}

std::unique_ptr<Stores> openStores(const std::filesystem::path& dataFolder, const SharedDataChoice& choice,
                                   bool listenForChanges) {
    // The folder choice returns before the build switch, so it works in builds with and without
    // database support.
    if (!choice.officeDatabase) return std::make_unique<FolderStores>(dataFolder);
#if TESSALINE_OFFICE_DATABASE
    return std::make_unique<PostgresStores>(connectionString(choice.address), listenForChanges);
#else
    throw std::runtime_error(officeDatabaseMissing);
#endif
}

void rememberPassword(const DatabaseAddress& address, const std::string& password) {
    const char* named = std::getenv("PGPASSFILE");
    const std::filesystem::path file = named && *named ? std::filesystem::path(named) : homeFolder() / ".pgpass";
    createPrivateFile(file);
    // Built with the same escaping that lineKey leaves in place, so both can be compared as plain
    // text. Host db1, no port, database office and user anna give db1:*:office:anna.
    const std::string ours = passwordFileField(address.host) + ":" +
                             passwordFileField(address.port ? std::to_string(address.port) : "") + ":" +
                             passwordFileField(address.database) + ":" + passwordFileField(address.user);
    std::istringstream lines(readFileBytes(file));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // Lines for other connections are carried over in their order; the line break that getline
        // removed is put back, also after a last line that had none.
        if (lineKey(line) != ours) kept += line + "\n";
    }
    kept += ours + ":" + passwordFileField(password) + "\n";
    writeFileAtomically(file, kept);
}

#if TESSALINE_OFFICE_DATABASE
DatabaseCheck checkDatabase(const DatabaseAddress& address, const std::optional<std::string>& password) {
    // No password and an empty one are treated alike here.
    DatabaseConnection connection(connectionString(address, password.value_or("")));
    SchemaState state;
    try {
        state = inspectSchema(connection);
    } catch (const DatabaseUnreachable& unreachable) {
        const std::string text = unreachable.what();
        return connectionFailure(address, text.substr(text.find(": ") + 2));
    }
    switch (state.kind) {
        case SchemaState::Kind::empty:
            return {"empty", "The database is empty: Tessaline can prepare it for the office."};
        case SchemaState::Kind::foreign:
        case SchemaState::Kind::newer:
            return {state.kind == SchemaState::Kind::foreign ? "foreign" : "newer", schemaProblem(state) + "."};
        case SchemaState::Kind::older:
            // An older schema shares the state "ready" with a current one; only the message
            // differs.
            return {"ready", "The office database is ready; Tessaline will bring its tables up to date."};
        case SchemaState::Kind::current:
            break;
    }
    return {"ready", "The office database is ready."};
}

void prepareDatabase(const DatabaseAddress& address, const std::optional<std::string>& password) {
    DatabaseConnection connection(connectionString(address, password.value_or("")));
    prepareSchema(connection);
}
#else
// Answers with a state instead of throwing, so a caller handles it like a failed test, whereas
// prepareDatabase below throws.
DatabaseCheck checkDatabase(const DatabaseAddress&, const std::optional<std::string>&) {
    return {"unreachable", officeDatabaseMissing};
}

void prepareDatabase(const DatabaseAddress&, const std::optional<std::string>&) {
    throw std::runtime_error(officeDatabaseMissing);
}
#endif

}
