#include "app/stores/patient_files.hpp"

#include "app/json_error.hpp"
#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace tessaline::app {

namespace {

constexpr std::string_view submissionsFolderName = "submissions";
constexpr std::string_view jsonExtension = ".json";

std::string relativePath(std::string_view name) {
    std::string path(submissionsFolderName);
    path += '/';
    path += name;
    return path;
}

// Quoted as JSON text so that control characters in a rejected name stay visible.
std::string quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

[[noreturn]] void failReading(std::string_view name, const FileStatus& status) {
    if (status.kind == FileStatus::Kind::notRegularFile)
        throw FileError(FileError::Kind::refused, "Cannot read " + relativePath(name) + ": not a regular file");
    throw FileError(status.kind == FileStatus::Kind::missing ? FileError::Kind::missing : FileError::Kind::failed,
                    "Cannot read " + relativePath(name) + ": " + status.errorText);
}

[[noreturn]] void failed(const std::string& message) { throw FileError(FileError::Kind::failed, message); }

// The top-level members a summary needs, read without building the rest of the document.
struct FileMembers {
    bool isNull = false;
    std::optional<std::string> templateKey;
    std::optional<std::string> patientName;
    std::optional<int64_t> mtime;
};

class MemberReader {
public:
    using Json = nlohmann::json;

    explicit MemberReader(FileMembers& members) : members_(members) {}

    bool null() {
        if (depth_ == 0) members_.isNull = true;
        notWanted();
        return true;
    }
    bool boolean(bool) {
        notWanted();
        return true;
    }
    bool number_integer(Json::number_integer_t value) {
        if (wanted() == Member::mtime)
            members_.mtime = value;
        else
            notWanted();
        return true;
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (wanted() == Member::mtime)
            members_.mtime =
                static_cast<int64_t>(std::min<Json::number_unsigned_t>(value, std::numeric_limits<int64_t>::max()));
        else
            notWanted();
        return true;
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        if (wanted() == Member::mtime) {
            constexpr double limit = 9.2e18;
            members_.mtime = static_cast<int64_t>(std::clamp(std::isnan(value) ? 0.0 : value, -limit, limit));
        } else {
            notWanted();
        }
        return true;
    }
    bool string(Json::string_t& value) {
        switch (wanted()) {
            case Member::templateKey:
                members_.templateKey = std::move(value);
                break;
            case Member::patientName:
                members_.patientName = std::move(value);
                break;
            default:
                notWanted();
                break;
        }
        return true;
    }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        if (depth_ == 0) topIsObject_ = true;
        notWanted();
        // A file nested deeper than any record could not be opened: it is not listed either.
        return ++depth_ <= maxJsonDepth;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 1 && topIsObject_) {
            if (name == "template")
                current_ = Member::templateKey;
            else if (name == "patient_name")
                current_ = Member::patientName;
            else if (name == "mtime")
                current_ = Member::mtime;
            else
                current_ = Member::none;
        }
        return true;
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        notWanted();
        return ++depth_ <= maxJsonDepth;
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Member { none, templateKey, patientName, mtime };

    Member wanted() const { return depth_ == 1 && topIsObject_ ? current_ : Member::none; }

    // A later duplicate of a wanted member that is not of its type leaves it missing.
    void notWanted() {
        switch (wanted()) {
            case Member::templateKey:
                members_.templateKey.reset();
                break;
            case Member::patientName:
                members_.patientName.reset();
                break;
            case Member::mtime:
                members_.mtime.reset();
                break;
            case Member::none:
                break;
        }
    }

    FileMembers& members_;
    int depth_ = 0;
    bool topIsObject_ = false;
    Member current_ = Member::none;
};

// The members of a valid JSON text, or nothing when it is not valid JSON.
std::optional<FileMembers> readMembers(const char* begin, const char* end) {
    FileMembers members;
    MemberReader reader(members);
    if (!nlohmann::json::sax_parse(begin, end, &reader)) return std::nullopt;
    return members;
}

bool isFormKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string utcDate(int64_t milliseconds) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)))};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

enum class Candidate { free, samePatient, taken };

Candidate inspectCandidate(const std::filesystem::path& folder, const std::string& name, std::string_view patientName) {
    const auto path = folder / pathFromUtf8(name);
    const FileStatus status = regularFileStatus(path);
    if (status.kind == FileStatus::Kind::missing) return Candidate::free;
    if (status.kind == FileStatus::Kind::failed) failed("Cannot write " + relativePath(name) + ": " + status.errorText);
    if (status.kind == FileStatus::Kind::notRegularFile) return Candidate::taken;
    std::string buffer;
    const auto [size, readStatus] = readRegularFile(path, buffer);
    if (!readStatus.done()) return Candidate::taken;
    const auto members = readMembers(buffer.data(), buffer.data() + size);
    // Only a file that plainly belongs to this patient is replaced; anything else is kept.
    if (members && members->patientName && *members->patientName == patientName) return Candidate::samePatient;
    return Candidate::taken;
}

}

std::string firstUsableName(std::string_view stem, std::string_view extension,
                            const std::function<bool(const std::string&)>& usable) {
    for (unsigned number = 1;; ++number) {
        std::string name(stem);
        if (number > 1) name += "-" + std::to_string(number);
        name += extension;
        if (usable(name)) return name;
    }
}

std::filesystem::path submissionsFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / submissionsFolderName;
}

void removeInterruptedSaves(const std::filesystem::path& dataFolder) {
    removeInterruptedWrites(submissionsFolder(dataFolder),
                            [](std::string_view target) { return endsWith(target, jsonExtension); });
}

void ensureSubmissionsDir(const std::filesystem::path& dataFolder) {
    std::error_code error;
    std::filesystem::create_directories(submissionsFolder(dataFolder), error);
    if (error) failed("Cannot create the " + std::string(submissionsFolderName) + " folder: " + error.message());
}

std::string slugify(std::string_view patientName) {
    std::string slug;
    bool pendingDash = false;
    const auto append = [&](char c) {
        if (pendingDash && !slug.empty()) slug += '-';
        pendingDash = false;
        slug += c;
    };
    for (size_t index = 0; index < patientName.size(); ++index) {
        const unsigned char c = static_cast<unsigned char>(patientName[index]);
        const std::string_view rest = patientName.substr(index);
        // Unicode lower-casing turns these two into Latin letters: İ (U+0130) and the Kelvin sign.
        if (rest.starts_with("\xC4\xB0")) {
            append('i');
            pendingDash = true;  // the combining dot that follows the i
            ++index;
        } else if (rest.starts_with("\xE2\x84\xAA")) {
            append('k');
            index += 2;
        } else if (c >= 'A' && c <= 'Z') {
            append(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            append(static_cast<char>(c));
        } else {
            pendingDash = true;
        }
    }
    return slug.empty() ? "patient" : slug;
}

std::string submissionFileName(std::string_view formKey, std::string_view patientName, int64_t nowMilliseconds) {
    std::string name(formKey);
    name += '_';
    name += slugify(patientName);
    name += '_';
    name += utcDate(nowMilliseconds);
    name += jsonExtension;
    return name;
}

std::string saveSubmission(const std::filesystem::path& dataFolder, std::string_view formKey,
                           std::string_view patientName, const nlohmann::ordered_json& record,
                           int64_t nowMilliseconds) {
    if (!isFormKey(formKey)) throw FileError(FileError::Kind::refused, "Not a form key: " + quoted(formKey));
    if (!record.is_object()) failed("The form data is not a JSON object");
    ensureSubmissionsDir(dataFolder);
    const auto folder = submissionsFolder(dataFolder);
    std::string stem = submissionFileName(formKey, patientName, nowMilliseconds);
    stem.resize(stem.size() - jsonExtension.size());
    const std::string name = firstUsableName(stem, jsonExtension, [&](const std::string& candidate) {
        return inspectCandidate(folder, candidate, patientName) != Candidate::taken;
    });

    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["name"] = name;
    file["template"] = std::string(formKey);
    file["patient_name"] = std::string(patientName);
    file["mtime"] = nowMilliseconds;
    file["data"] = record;
    std::string text;
    try {
        text = file.dump(2);
    } catch (const nlohmann::json::type_error&) {
        failed("The patient file holds text that is not valid UTF-8");
    }
    writeFileAtomically(folder / pathFromUtf8(name), text);
    return name;
}

std::vector<SubmissionSummary> listSubmissions(const std::filesystem::path& dataFolder) {
    ensureSubmissionsDir(dataFolder);
    const auto failListing = [](const FileStatus& status) {
        failed("Cannot list " + std::string(submissionsFolderName) + ": " + status.errorText);
    };
    FolderReader folder(submissionsFolder(dataFolder));
    if (!folder.status().done()) failListing(folder.status());

    std::vector<SubmissionSummary> summaries;
    std::string buffer;
    while (const auto name = folder.nextRegularFile()) {
        if (!endsWith(*name, jsonExtension)) continue;
        const auto [size, status] = folder.read(*name, buffer);
        if (!status.done()) continue;
        auto members = readMembers(buffer.data(), buffer.data() + size);
        if (!members || members->isNull) continue;
        summaries.push_back({std::string(*name), std::move(members->templateKey).value_or(""),
                             std::move(members->patientName).value_or(""), members->mtime.value_or(0)});
    }
    if (!folder.status().done()) failListing(folder.status());
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const SubmissionSummary& a, const SubmissionSummary& b) { return a.mtime > b.mtime; });
    return summaries;
}

void checkSubmissionName(std::string_view name) {
    const bool bare = name.size() > jsonExtension.size() && endsWith(name, jsonExtension) &&
                      name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
                      name.find("..") == std::string_view::npos;
    if (!bare) throw FileError(FileError::Kind::refused, "Not a patient file name: " + quoted(name));
}

nlohmann::ordered_json loadSubmission(const std::filesystem::path& dataFolder, std::string_view name) {
    checkSubmissionName(name);
    std::string buffer;
    const auto [size, status] = readRegularFile(submissionsFolder(dataFolder) / pathFromUtf8(name), buffer);
    if (!status.done()) failReading(name, status);
    nlohmann::ordered_json file;
    try {
        file = parseJsonWithinLimits(std::string_view(buffer.data(), size));
    } catch (const nlohmann::json::parse_error& parseError) {
        failed("Invalid JSON in " + relativePath(name) + ": " + jsonErrorText(parseError));
    }
    if (!file.is_object()) failed("Not a patient file: " + relativePath(name));
    return file;
}

void deleteSubmission(const std::filesystem::path& dataFolder, std::string_view name) {
    checkSubmissionName(name);
    const auto path = submissionsFolder(dataFolder) / pathFromUtf8(name);
    // Load refuses a link; so does delete, rather than remove the link and leave what it names.
    if (isSymbolicLink(path))
        throw FileError(FileError::Kind::refused, "Cannot remove " + relativePath(name) + ": not a regular file");
    const FileStatus status = removeFile(path);
    if (!status.done())
        throw FileError(status.kind == FileStatus::Kind::missing ? FileError::Kind::missing : FileError::Kind::failed,
                        "Cannot remove " + relativePath(name) + ": " + status.errorText);
}

nlohmann::ordered_json summaryJson(const SubmissionSummary& summary) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = summary.name;
    json["template"] = summary.templateKey;
    json["patient_name"] = summary.patientName;
    json["mtime"] = summary.mtime;
    return json;
}

}
