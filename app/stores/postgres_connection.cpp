/*
 * Runs parameterised SQL over one libpq connection that is opened on first use, and turns failures
 * into two exceptions: DatabaseUnreachable when the connection is lost or cannot be made,
 * DatabaseRefused when a statement fails on a live one or a text parameter cannot be sent. Each
 * run() passes through open(), which replaces a broken handle and lets the onOpen callback use the
 * same object before the caller's statement goes out. transaction() brackets several run() calls
 * with begin and commit. These methods share the handle without a lock, so calls must not overlap.
 */
#include "app/stores/postgres_connection.hpp"

#include <charconv>
#include <cstring>

namespace tessaline::app {

namespace {

// libpq's texts end with a line break and may hold several, indented lines: one line for the page.
std::string trimmed(std::string_view text) {
    // White space counts only after other text and a run of it becomes one space, so "FATAL:
    // no\n\tretry\n" gives "FATAL: no retry"; the second loop drops a space left at the end.
    std::string line;
    for (char c : text) {
        const bool space = c == '\n' || c == '\t' || c == ' ';
        if (!space || (!line.empty() && line.back() != ' ')) line += space ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Quoting keeps a value with spaces or quotes a single setting for libpq: key user with value
// o'neil gives user='o\'neil'. The key is written as it is.
void appendQuoted(std::string& out, std::string_view key, std::string_view value) {
    if (!out.empty()) out += ' ';
    out += key;
    out += "='";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    out += '\'';
}

}

DatabaseUnreachable::DatabaseUnreachable(const std::string& libraryText)
    : std::runtime_error("The office database cannot be reached: " + trimmed(libraryText)) {}

std::string connectionString(const DatabaseAddress& address, const std::string& password) {
    std::string text;
    // Settings that are empty or zero are left out, so libpq applies its own defaults instead of
    // receiving an empty value.
    if (!address.host.empty()) appendQuoted(text, "host", address.host);
    if (address.port != 0) appendQuoted(text, "port", std::to_string(address.port));
    if (!address.database.empty()) appendQuoted(text, "dbname", address.database);
    if (!address.user.empty()) appendQuoted(text, "user", address.user);
    // TLS whenever the server offers it; with the box ticked, never without.
    appendQuoted(text, "sslmode", address.requireEncryption ? "require" : "prefer");
    appendQuoted(text, "application_name", "Tessaline");
    appendQuoted(text, "connect_timeout", "5");
    if (!password.empty()) appendQuoted(text, "password", password);
    return text;
}

std::string field(const Result& result, int row, int column) {
    // Null and empty text both give "", so callers that must tell them apart ask PQgetisnull
    // first. Taking the length from libpq keeps binary values with NUL bytes whole.
    if (PQgetisnull(result.get(), row, column)) return {};
    return std::string(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
}

int64_t integerField(const Result& result, int row, int column) {
    const std::string text = field(result, row, column);
    int64_t value = 0;
    // The value stays 0 when the text is empty, not a number or out of range. The column must come
    // from a text result, since digits are parsed here.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

PGconn* connectOrThrow(const std::string& connection) {
    PGconn* handle = PQconnectdb(connection.c_str());
    if (!handle) throw DatabaseUnreachable("out of memory");
    if (PQstatus(handle) != CONNECTION_OK) {
        // libpq hands out a handle even for a failed attempt, and the error text belongs to it:
        // copy first, then finish. On success the caller owns the handle.
        std::string text = PQerrorMessage(handle);
        PQfinish(handle);
        throw DatabaseUnreachable(text);
    }
    return handle;
}

DatabaseConnection::DatabaseConnection(std::string connection, std::function<void(DatabaseConnection&)> onOpen)
    : connection_(std::move(connection)), onOpen_(std::move(onOpen)) {}

DatabaseConnection::~DatabaseConnection() {
    if (handle_) PQfinish(handle_);
}

void DatabaseConnection::open() {
    // PQstatus reports only the last known state and does not ask the server, so a silently
    // dropped connection passes here and fails at the next statement.
    if (handle_ && PQstatus(handle_) == CONNECTION_OK) return;
    if (handle_) {
        PQfinish(handle_);
        handle_ = nullptr;
    }
    // The handle is stored before the callback runs: the callback's own run() calls come back into
    // open() and must find a live connection, or they would recurse.
    handle_ = connectOrThrow(connection_);
    if (onOpen_) {
        try {
            onOpen_(*this);
        } catch (...) {
            // Checked again on the next action, whatever failed here.
            PQfinish(handle_);
            handle_ = nullptr;
            throw;
        }
    }
}

void DatabaseConnection::fail(const PGresult* result) {
    // The connection is checked first, because a drop in mid-statement can also leave an error
    // result, which would otherwise be reported as a refusal.
    if (PQstatus(handle_) != CONNECTION_OK) throw DatabaseUnreachable(PQerrorMessage(handle_));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* text = result ? PQresultErrorMessage(result) : PQerrorMessage(handle_);
    throw DatabaseRefused(state ? state : "", "The office database refused the change: " + trimmed(text));
}

Result DatabaseConnection::run(std::string_view sql, const std::vector<Parameter>& parameters, bool binaryResult) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter& parameter : parameters) {
        // A text parameter travels as a C string: a NUL would cut it short without a word.
        if (!parameter.binary && parameter.value.find('\0') != std::string_view::npos)
            throw DatabaseRefused("22021", "The office database cannot store text holding a NUL character");
        values.push_back(parameter.value.data());
        lengths.push_back(static_cast<int>(parameter.value.size()));
        formats.push_back(parameter.binary ? 1 : 0);
    }
    // The statement and the text parameters need their terminating NULs.
    const std::string statement(sql);
    std::vector<std::string> texts;
    // The reserve is needed: if the vector grew, its strings would move and pointers already taken
    // from short ones would dangle.
    texts.reserve(parameters.size());
    for (size_t index = 0; index < parameters.size(); ++index) {
        if (!parameters[index].binary) values[index] = texts.emplace_back(parameters[index].value).c_str();
    }
    open();
    Result result(PQexecParams(handle_, statement.c_str(), static_cast<int>(parameters.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), binaryResult ? 1 : 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get());
    return result;
}

void DatabaseConnection::transaction(const std::function<void()>& work) {
    const bool wasOpen = handle_ != nullptr;
    try {
        run("begin");
    } catch (const DatabaseUnreachable&) {
        // A connection the server dropped while idle is noticed here; nothing was sent yet, so one
        // fresh connection may try again.
        if (!wasOpen) throw;
        run("begin");
    }
    try {
        // Errors from run() must leave `work`: PostgreSQL answers the commit of a failed
        // transaction with a rollback, not with an error.
        work();
        run("commit");
    } catch (...) {
        // Sent directly, since run() could reconnect or throw and hide the original error. On a
        // lost connection the server discards the transaction itself.
        if (handle_ && PQstatus(handle_) == CONNECTION_OK) PQclear(PQexec(handle_, "rollback"));
        throw;
    }
}

}
