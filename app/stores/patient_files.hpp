#pragma once

#include "app/platform/atomic_file.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// Every operation fails with FileError: `refused` for a name that is not a patient file's,
// `missing` for a file that is not there, `failed` with the system's or the parser's text otherwise.

// One listed patient file: its name in the folder and the members the home page shows.
struct SubmissionSummary {
    std::string name;
    std::string templateKey;  // the file's `template`, "" when missing
    std::string patientName;  // the file's `patient_name`, "" when missing
    int64_t mtime = 0;        // milliseconds since 1970-01-01 UTC, 0 when missing
};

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

// Fails unless `name` is a bare "*.json" file name: no separators, no "..", no NUL.
void checkSubmissionName(std::string_view name);

nlohmann::ordered_json summaryJson(const SubmissionSummary& summary);

}
