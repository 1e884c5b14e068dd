#pragma once

#include "app/stores/postgres_stores.hpp"
#include "app/stores/stores.hpp"

namespace tessaline::app {

// What copying this computer's data to the office database did.
struct CopyReport {
    int filesCopied = 0;
    int filesSkipped = 0;   // the same content was there already
    int filesKeptBoth = 0;  // another file had the name: both kept, this one under the next free name
    int filesUnreadable = 0;
    int templatesCopied = 0;
    int templatesSkipped = 0;     // the database already had the office's template of the form
    bool settingsCopied = false;  // only when the database had no practice settings yet
};

// Copies every patient file and office template of `from` into `to`, and the practice settings
// when the database has none. Running it again copies nothing new.
CopyReport copyToDatabase(Stores& from, PostgresStores& to);

}
