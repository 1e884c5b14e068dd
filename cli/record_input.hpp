#pragma once

#include "app/stores/stores.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessaline::cli {

// A JSON file named on the command line, within the program's JSON limits; `what` names it in errors.
nlohmann::ordered_json readJsonFile(const std::filesystem::path& file, const std::string& what);

struct FormRecord {
    std::string formKey;
    nlohmann::ordered_json record;
};

// A patient file ({"template", "data", ...}) names its form; a bare record needs --form.
FormRecord readRecord(const std::filesystem::path& file, const std::optional<std::string>& formOption);

// --dentist, else the dentist the record was generated for, else none (the default dentist).
std::optional<int64_t> chosenDentist(const std::optional<std::string>& dentistOption,
                                     const nlohmann::ordered_json& record);

// Where settings and office templates come from: --database (a libpq connection string; "" leaves
// everything to the PG* environment variables), else the choice made on the settings page: the
// data folder or the office database.
std::unique_ptr<app::Stores> openStores(const std::optional<std::string>& databaseOption);

// --settings, else the stores' settings; merged over the defaults.
nlohmann::ordered_json loadSettings(const std::optional<std::string>& settingsOption, app::Stores& stores);

// --template (checked against the built-in one), else the office's template in the stores, else
// the form's built-in template.
std::string templateBytes(const std::optional<std::string>& templateOption, const std::string& formKey,
                          app::Stores& stores);

}
