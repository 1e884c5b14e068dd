/*
 * Gathers what the commands need to make documents: the record and its form key, the dentist, the
 * stores, the settings and the template bytes. Command-line options take precedence over what the
 * record or the stores hold. openStores comes before loadSettings and templateBytes, which work on
 * the stores it returns.
 */
#include "cli/record_input.hpp"

#include "app/json_error.hpp"
#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/data_folder.hpp"
#include "app/platform/path_text.hpp"
#include "app/records/practice_settings.hpp"
#include "app/stores/office_templates.hpp"
#if TESSALINE_OFFICE_DATABASE
#include "app/stores/postgres_stores.hpp"
#endif
#include "app/stores/settings_store.hpp"
#include "app/stores/shared_data.hpp"
#include "cli/commands.hpp"
#include "forms/catalogue.hpp"
#include "forms/template_check.hpp"

#include <charconv>

namespace tessaline::cli {

using Json = nlohmann::ordered_json;

Json readJsonFile(const std::filesystem::path& file, const std::string& what) {
    // The size limit applies while reading and the parser's limits after it. A syntax error is
    // reworded below to name the file and its role; other failures keep their own message.
    const std::string text = app::readFileBytes(file, app::maxJsonBodyBytes);
    try {
        return app::parseJsonWithinLimits(text);
    } catch (const Json::parse_error& error) {
        throw CommandError(what + " " + app::utf8FromPath(file) + " is not valid JSON: " + app::jsonErrorText(error));
    }
}

FormRecord readRecord(const std::filesystem::path& file, const std::optional<std::string>& formOption) {
    Json input = readJsonFile(file, "record");
    if (!input.is_object()) throw CommandError("record " + app::utf8FromPath(file) + " is not a JSON object");
    // Both signs are needed: a string "template" and a "data" member. An object with just one of
    // them is a bare record and is used whole, with --form as its key.
    const bool patientFile = input.contains("template") && input["template"].is_string() && input.contains("data");
    if (!patientFile) {
        if (!formOption) throw CommandError("missing --form");
        return {*formOption, std::move(input)};
    }
    const std::string storedKey = input["template"].get<std::string>();
    // Giving --form along with a patient file is allowed as long as the two keys agree.
    if (formOption && *formOption != storedKey)
        throw CommandError("the patient file is for " + storedKey + ", not " + *formOption);
    Json data = std::move(input["data"]);
    if (!data.is_object()) throw CommandError("the patient file's data is not a JSON object");
    return {storedKey, std::move(data)};
}

std::optional<int64_t> chosenDentist(const std::optional<std::string>& dentistOption, const Json& record) {
    if (dentistOption) {
        int64_t id = 0;
        const char* end = dentistOption->data() + dentistOption->size();
        const auto [parsed, error] = std::from_chars(dentistOption->data(), end, id);
        // The whole text must be a number: "12a" stops at the "a", so parsed differs from end,
        // while an empty text or one beyond 64 bits sets error. A minus sign is accepted, a plus
        // sign is not.
        if (error != std::errc() || parsed != end) throw CommandError("--dentist must be a whole number");
        return id;
    }
    const auto found = record.find("dentist_id");
    // A dentist_id of another type, such as a string, is passed over without an error and counts
    // as no choice.
    if (found != record.end() && found->is_number_integer()) return found->get<int64_t>();
    return std::nullopt;
}

std::unique_ptr<app::Stores> openStores(const std::optional<std::string>& databaseOption) {
#if TESSALINE_OFFICE_DATABASE
    // An explicit connection string bypasses the data folder and the choice stored there.
    if (databaseOption) return std::make_unique<app::PostgresStores>(*databaseOption, false);
#else
    // A build without database support refuses the option instead of falling back to the local
    // data.
    if (databaseOption) throw CommandError(std::string("--database: ") + app::officeDatabaseMissing);
#endif
    const std::filesystem::path folder = app::defaultDataFolder();
    return app::openStores(folder, app::readSharedDataChoice(folder), false);
}

Json loadSettings(const std::optional<std::string>& settingsOption, app::Stores& stores) {
    if (!settingsOption) return app::loadSettings(stores.settings());
    // A file named on the command line must be there and readable.
    const std::filesystem::path file = app::pathFromUtf8(*settingsOption);
    // The parsed value is dropped: this read makes a missing or malformed file fail with a
    // message, before the store on the same path supplies the settings.
    if (!readJsonFile(file, "settings").is_object())
        throw CommandError("settings " + app::utf8FromPath(file) + " is not a JSON object");
    const app::SettingsStore store(file);
    return app::loadSettings(store);
}

// --template, else the office's own template in the stores, else the built-in one. Another
// template than the built-in one is checked against it first; a form without a built-in template
// is left for the engine to refuse by name.
std::string templateBytes(const std::optional<std::string>& templateOption, const std::string& formKey,
                          app::Stores& stores) {
    // The built-in template is fetched first as an argument, so without --template a key that has
    // none ends in builtInTemplate's CommandError.
    if (!templateOption) return app::templateForGeneration(stores.templates(), formKey, builtInTemplate(formKey));
    std::string bytes = app::readFileBytes(app::pathFromUtf8(*templateOption), app::maxTemplateBytes);
    // The catalogue test keeps builtInTemplate from being called for a key the catalogue does not
    // know.
    if (forms::findCatalogueEntry(formKey)) forms::requireUsableTemplate(formKey, builtInTemplate(formKey), bytes);
    return bytes;
}

}
