#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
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

// --settings, else the user's settings file; merged over the defaults.
nlohmann::ordered_json loadSettings(const std::optional<std::string>& settingsOption);

// --template (checked against the built-in one), else the office's template in the data folder,
// else the form's built-in template.
std::string templateBytes(const std::optional<std::string>& templateOption, const std::string& formKey);

}
