#pragma once

#include "app/stores/postgres_connection.hpp"
#include "app/stores/stores.hpp"

#include <atomic>
#include <memory>
#include <thread>

namespace tessaline::app {

// How one patient file of this computer fared when copied to the office database.
enum class CopyOutcome {
    copied,    // it was not there: now it is, under its own name
    skipped,   // the same content is already there
    keptBoth,  // another file had its name: it is kept, this one under the next free name
};

// The office database's stores over one connection. Every write is one transaction; a save or
// delete of a patient file tells every listening computer in the same transaction.
class PostgresStores : public Stores {
public:
    // With `listen`, a thread of its own follows the other computers' saves and deletes.
    PostgresStores(std::string connection, bool listen);
    ~PostgresStores() override;

    SettingsSource& settings() override;
    PatientFileStore& patientFiles() override;
    TemplateStore& templates() override;

    // Copies one whole patient file (as loaded from another store) keeping its name and time.
    CopyOutcome copyPatientFile(const nlohmann::ordered_json& file);
    // Copies an office template unless the database has one for the form; whether it did.
    bool copyTemplate(std::string_view formKey, std::string_view bytes, int64_t modified);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}
