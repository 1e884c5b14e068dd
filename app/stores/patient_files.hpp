#pragma once

#include "app/platform/atomic_file.hpp"
#include "app/stores/stores.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// Every operation fails with FileError: `refused` for a name that is not a patient file's,
// `missing` for a file that is not there, `failed` with the system's or the parser's text otherwise.

// <data folder>/submissions
std::filesystem::path submissionsFolder(const std::filesystem::path& dataFolder);

// Removes what interrupted saves left in the submissions folder: their temporary files only.
void removeInterruptedSaves(const std::filesystem::path& dataFolder);

// Creates the submissions folder (and the data folder) when missing.
void ensureSubmissionsDir(const std::filesystem::path& dataFolder);

// The largest patient file read: a record with drawn signatures is far smaller.
inline constexpr std::size_t maxPatientFileBytes = 32 * 1024 * 1024;

// <form key>_<slug>_<UTC date YYYY-MM-DD>.json
std::string submissionFileName(std::string_view formKey, std::string_view patientName, int64_t nowMilliseconds);

// Writes the record as a patient file and answers its file name. The same patient saved again on
// the same form and UTC day replaces their file (also one named by an earlier version's slug);
// another patient whose name gives the same slug gets the next free "-2", "-3", ... name instead of
// overwriting it.
std::string saveSubmission(const std::filesystem::path& dataFolder, std::string_view formKey,
                           std::string_view patientName, const nlohmann::ordered_json& record, int64_t nowMilliseconds);

// Summaries of every readable patient file, newest first; unreadable or malformed files are skipped.
std::vector<SubmissionSummary> listSubmissions(const std::filesystem::path& dataFolder);

// The whole patient file named `name` (a bare "*.json" name inside the submissions folder).
nlohmann::ordered_json loadSubmission(const std::filesystem::path& dataFolder, std::string_view name);

void deleteSubmission(const std::filesystem::path& dataFolder, std::string_view name);

// Fails (refused) unless `key` is a form key: a to z, 0 to 9 and "_", not empty.
void checkFormKey(std::string_view key);

// Fails unless `name` is a bare "*.json" file name: no separators, no "..", no NUL.
void checkSubmissionName(std::string_view name);

nlohmann::ordered_json summaryJson(const SubmissionSummary& summary);

// The patient files of this computer's data folder. Only this computer writes them, so a save
// replaces the same patient's file of the day whatever version the form started from.
class FolderPatientFiles : public PatientFileStore {
public:
    explicit FolderPatientFiles(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}
    SavedFile save(std::string_view formKey, std::string_view patientName, const nlohmann::ordered_json& record,
                   int64_t nowMilliseconds, const std::optional<FileVersion>& base) override;
    std::vector<SubmissionSummary> list() override;
    nlohmann::ordered_json load(std::string_view name) override;
    void remove(std::string_view name) override;

private:
    std::filesystem::path dataFolder_;
};

}
