#pragma once

#include "app/stores/database_address.hpp"

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// The server cannot be reached (down, refused, dropped the connection); the text carries libpq's.
class DatabaseUnreachable : public std::runtime_error {
public:
    explicit DatabaseUnreachable(const std::string& libraryText);
};

// The server answered a statement with an error.
class DatabaseRefused : public std::runtime_error {
public:
    DatabaseRefused(std::string sqlState, const std::string& text)
        : std::runtime_error(text), sqlState_(std::move(sqlState)) {}
    const std::string& sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// One parameter of a statement; text unless `binary`. Text parameters must hold no NUL byte.
struct Parameter {
    std::string_view value;
    bool binary = false;
};

// The text of a result's field; "" for null.
std::string field(const Result& result, int row, int column);
int64_t integerField(const Result& result, int row, int column);

// One connection to the office database, opened on first use and opened again on the next action
// after it broke. Statements take their values only as parameters. Used by one thread at a time.
class DatabaseConnection {
public:
    // `onOpen` runs after every (re)connection, before any other statement: the schema check.
    DatabaseConnection(std::string connection, std::function<void(DatabaseConnection&)> onOpen = {});
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    Result run(std::string_view sql, const std::vector<Parameter>& parameters = {}, bool binaryResult = false);

    // Runs `work` inside one transaction: all of it is committed, or none of it.
    void transaction(const std::function<void()>& work);

    const std::string& connectionText() const { return connection_; }

private:
    void open();
    [[noreturn]] void fail(const PGresult* result);

    std::string connection_;
    std::function<void(DatabaseConnection&)> onOpen_;
    PGconn* handle_ = nullptr;
};

// Opens a connection without the stores' checks: for "Test connection" and the listener.
PGconn* connectOrThrow(const std::string& connection);

}
