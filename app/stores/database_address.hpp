#pragma once

#include <string>

namespace tessaline::app {

// Where the office database is. Empty members are left to libpq's PG* environment variables and
// defaults; the password is never here: it comes from the user's password file or the server's
// own authentication.
struct DatabaseAddress {
    std::string host;
    int port = 0;  // 0: libpq's default
    std::string database;
    std::string user;
    bool requireEncryption = false;
};

// A libpq connection string naming only the given members, each value quoted; a password only
// when one is given (a connection tried before the password is kept).
std::string connectionString(const DatabaseAddress& address, const std::string& password = {});

// What a build without libpq (TESSALINE_OFFICE_DATABASE off: the Windows build for now) answers
// where an office database is chosen.
inline constexpr const char* officeDatabaseMissing =
    "The office database is not available in this build of Tessaline; it keeps its data on this computer";

}
