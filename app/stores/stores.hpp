#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// The seam between the routes (and the CLI) and where the office's data lives: this computer's data
// folder or the office database. Nothing above it knows which one it talks to.

// Practice settings as named JSON values ("settings" holds the record).
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual std::optional<nlohmann::ordered_json> get(const std::string& key) const = 0;
    // Stores the value durably before returning; throws with a readable text otherwise.
    virtual void put(const std::string& key, nlohmann::ordered_json value) = 0;
};

// One listed patient file: its name and the members the home page shows.
struct SubmissionSummary {
    std::string name;
    std::string templateKey;  // the file's `template`, "" when missing
    std::string patientName;  // the file's `patient_name`, "" when missing
    int64_t mtime = 0;        // milliseconds since 1970-01-01 UTC, 0 when missing
};

// The version of a patient file a form opened or last saved.
struct FileVersion {
    std::string name;
    int64_t mtime = 0;
};

struct SavedFile {
    std::string name;
    int64_t mtime = 0;
    // Another version of this patient's file was there and is kept beside this one.
    bool keptBoth = false;
};

class PatientFileStore {
public:
    virtual ~PatientFileStore() = default;
    // `base` is the version the form started from, if any; a store shared between computers keeps
    // both versions when the file changed since.
    virtual SavedFile save(std::string_view formKey, std::string_view patientName, const nlohmann::ordered_json& record,
                           int64_t nowMilliseconds, const std::optional<FileVersion>& base) = 0;
    // Newest first.
    virtual std::vector<SubmissionSummary> list() = 0;
    // The whole file: {"name", "template", "patient_name", "mtime", "data"}.
    virtual nlohmann::ordered_json load(std::string_view name) = 0;
    virtual void remove(std::string_view name) = 0;
    // Grows whenever another computer may have saved or deleted a file; constant for a store only
    // this computer writes.
    virtual int64_t changeCount() const { return 0; }
};

// The office's own templates, one per form key, each already checked when written.
class TemplateStore {
public:
    virtual ~TemplateStore() = default;
    virtual std::optional<std::string> read(std::string_view formKey) = 0;
    // When the office's template was brought in (milliseconds since 1970), none without one.
    virtual std::optional<int64_t> modified(std::string_view formKey) = 0;
    virtual void write(std::string_view formKey, std::string_view bytes) = 0;
    virtual void remove(std::string_view formKey) = 0;
};

// The three stores of one place.
class Stores {
public:
    virtual ~Stores() = default;
    virtual SettingsSource& settings() = 0;
    virtual PatientFileStore& patientFiles() = 0;
    virtual TemplateStore& templates() = 0;
};

}
