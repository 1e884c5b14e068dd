/*
 * Keeps each patient record as one JSON file in the submissions folder; FolderPatientFiles passes
 * its calls on to the free functions here. A save first picks the name, either that of a file the
 * same patient already has or the first free numbered one, and then writes the whole file. Listing
 * streams the files through MemberReader and keeps just the summary members, whereas loading
 * builds the full document. A name from a caller must pass checkSubmissionName before it becomes
 * part of a path. Nothing is remembered between calls: the folder is the only state.
 */
#include "app/stores/patient_files.hpp"

#include "app/json_error.hpp"
#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "app/stores/file_names.hpp"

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
    // Invalid UTF-8 is replaced, not thrown on; with the default handler a malformed name would
    // raise a JSON type_error in place of the FileError being built.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Missing and failed keep their kind; any other status, such as a path that is no regular file,
// becomes refused.
[[noreturn]] void failReading(std::string_view name, const FileStatus& status) {
    const auto kind = status.kind == FileStatus::Kind::missing  ? FileError::Kind::missing
                      : status.kind == FileStatus::Kind::failed ? FileError::Kind::failed
                                                                : FileError::Kind::refused;
    throw FileError(kind, "Cannot read " + relativePath(name) + ": " + status.errorText);
}

[[noreturn]] void failed(const std::string& message) { throw FileError(FileError::Kind::failed, message); }

// The top-level members a summary needs, read without building the rest of the document.
struct FileMembers {
    // Set when the whole text is the JSON value null; such a file is left out of the list.
    bool isNull = false;
    // Empty when the member is absent or its last occurrence has another type; the same holds for
    // the two below.
    std::optional<std::string> templateKey;
    std::optional<std::string> patientName;
    std::optional<int64_t> mtime;
};

// Receives the parser's events one by one and records three top-level members without building a
// tree. An event that returns false stops the parse. depth_ counts the open objects and arrays, so
// the value of a top-level member arrives at depth 1, while a "mtime" inside "data" arrives at
// depth 2 or more and is passed over.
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
    // The parser reports negative integers here and the others through number_unsigned, so both
    // must handle mtime.
    bool number_integer(Json::number_integer_t value) {
        if (wanted() == Member::mtime)
            members_.mtime = value;
        else
            notWanted();
        return true;
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        // A value above the signed range is capped, not wrapped to a negative time:
        // 18446744073709551615 becomes 9223372036854775807.
        if (wanted() == Member::mtime)
            members_.mtime =
                static_cast<int64_t>(std::min<Json::number_unsigned_t>(value, std::numeric_limits<int64_t>::max()));
        else
            notWanted();
        return true;
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        if (wanted() == Member::mtime) {
            // Just under the largest int64_t, about 9.22e18: converting a double outside the
            // integer's range is undefined, so the value is clamped before the cast.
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
    // JSON text has no binary values; the parser's interface still requires the method.
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        if (depth_ == 0) topIsObject_ = true;
        // Must run before depth_ rises, while wanted() still sees the member this object belongs
        // to. {"mtime": 5, "mtime": {}} thus ends with no mtime; one step later the 5 would stay.
        notWanted();
        // A file nested deeper than any record could not be opened: it is not listed either.
        return ++depth_ <= maxJsonDepth;
    }
    bool key(Json::string_t& name) {
        // Keys of nested objects leave current_ alone, and a top-level array has no members to
        // offer.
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

    // Hides current_ while a nested value is being read, so only values directly under the top
    // object can match.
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

    // Not owned: the FileMembers must outlive the reader.
    FileMembers& members_;
    int depth_ = 0;
    bool topIsObject_ = false;
    Member current_ = Member::none;
};

// The members of a valid JSON text, or nothing when it is not valid JSON.
std::optional<FileMembers> readMembers(const char* begin, const char* end) {
    FileMembers members;
    MemberReader reader(members);
    // False for a syntax error and also when an event stops the parse for depth. Members gathered
    // up to then are dropped, so a half-read file never yields a summary.
    if (!nlohmann::json::sax_parse(begin, end, &reader)) return std::nullopt;
    return members;
}

// Longer than any catalogue key, short enough that a file name always fits.
constexpr std::size_t maxFormKeyLength = 64;

// With no dot, slash or backslash allowed, a key can neither leave the folder nor add an extension
// when it becomes the start of a file name.
bool isFormKey(std::string_view key) {
    return !key.empty() && key.size() <= maxFormKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string utcDate(int64_t milliseconds) {
    using namespace std::chrono;
    // floor rounds toward the past, also before 1970: 86400000 gives 1970-01-02, and -1 gives
    // 1969-12-31, where plain truncation would give 1970-01-01.
    const year_month_day day{floor<days>(sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)))};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

// What a file name means to the patient being saved: nothing is there, the file there is this
// patient's and may be replaced, or it must be kept and the next number tried.
enum class Candidate { free, samePatient, taken };

// Decides by the patient name stored inside the file, compared byte for byte, since different
// names can share a slug.
Candidate inspectCandidate(const std::filesystem::path& folder, const std::string& name, std::string_view patientName) {
    const auto path = folder / pathFromUtf8(name);
    const FileStatus status = regularFileStatus(path);
    if (status.kind == FileStatus::Kind::missing) return Candidate::free;
    // Thrown, not answered as taken: firstUsableName has no upper limit, so a folder that fails at
    // each lookup would keep it counting forever.
    if (status.kind == FileStatus::Kind::failed) failed("Cannot write " + relativePath(name) + ": " + status.errorText);
    if (status.kind == FileStatus::Kind::notRegularFile) return Candidate::taken;
    std::string buffer;
    const auto [size, readStatus] = readRegularFile(path, buffer, maxPatientFileBytes);
    // A file that cannot be read, or is beyond the size limit, may be someone else's, so its name
    // counts as taken.
    if (!readStatus.done()) return Candidate::taken;
    const auto members = readMembers(buffer.data(), buffer.data() + size);
    // Only a file that plainly belongs to this patient is replaced; anything else is kept.
    if (members && members->patientName && *members->patientName == patientName) return Candidate::samePatient;
    return Candidate::taken;
}

// The day is the UTC one, so a save close to local midnight can carry the neighbouring day.
std::string submissionStem(std::string_view formKey, std::string_view slug, int64_t nowMilliseconds) {
    return std::string(formKey) + "_" + std::string(slug) + "_" + utcDate(nowMilliseconds);
}

// A file this patient already has under the name earlier versions gave, looked for among its
// numbered names up to the first free one.
std::optional<std::string> earlierFileOf(const std::filesystem::path& folder, std::string_view formKey,
                                         std::string_view patientName, int64_t nowMilliseconds) {
    // For "Amélie" the earlier slug is "am-lie" and today's is "amelie". When both agree, as for
    // "Anna", the ordinary search in fileNameFor already covers the file.
    const std::string earlier = earlierSlug(patientName);
    if (earlier == slugify(patientName)) return std::nullopt;
    const std::string stem = submissionStem(formKey, earlier, nowMilliseconds);
    // A name too long for the file system was never written.
    if (stem.size() + 16 > 255) return std::nullopt;
    std::optional<std::string> found;
    // Called for its walk, not its result: it stops at the first name that is free or this
    // patient's, and only the second case sets found. Ending on a free name means there is no
    // earlier file.
    firstUsableName(stem, jsonExtension, [&](const std::string& candidate) {
        const Candidate inspected = inspectCandidate(folder, candidate, patientName);
        if (inspected == Candidate::samePatient) found = candidate;
        return inspected != Candidate::taken;
    });
    return found;
}

std::string fileNameFor(const std::filesystem::path& folder, std::string_view formKey, std::string_view patientName,
                        int64_t nowMilliseconds) {
    // Comes first, so that a patient with a file under the earlier slug does not get a second one
    // for the same form and day.
    if (auto earlier = earlierFileOf(folder, formKey, patientName, nowMilliseconds)) return *earlier;
    // Saving the same patient and form again on one day replaces the first file. If "Amelie"
    // already holds the name ending in its date, "Amélie" shares the slug but not the stored name,
    // and gets the same stem with "-2".
    return firstUsableName(submissionStem(formKey, slugify(patientName), nowMilliseconds), jsonExtension,
                           [&](const std::string& candidate) {
                               return inspectCandidate(folder, candidate, patientName) != Candidate::taken;
                           });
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

// The first name a save would try, without looking in the folder; saveSubmission may settle on a
// numbered name or an earlier one, so use what it returns to find the file.
std::string submissionFileName(std::string_view formKey, std::string_view patientName, int64_t nowMilliseconds) {
    return submissionStem(formKey, slugify(patientName), nowMilliseconds) + std::string(jsonExtension);
}

std::string saveSubmission(const std::filesystem::path& dataFolder, std::string_view formKey,
                           std::string_view patientName, const nlohmann::ordered_json& record,
                           int64_t nowMilliseconds) {
    // Both arguments are checked before the folder is made or searched, so a refused save leaves
    // nothing behind.
    checkFormKey(formKey);
    if (!record.is_object()) failed("The form data is not a JSON object");
    ensureSubmissionsDir(dataFolder);
    const auto folder = submissionsFolder(dataFolder);
    const std::string name = fileNameFor(folder, formKey, patientName, nowMilliseconds);

    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["name"] = name;
    file["template"] = std::string(formKey);
    // Stored in full, not as a slug: inspectCandidate compares it to tell whose file this is, and
    // the list shows it.
    file["patient_name"] = std::string(patientName);
    file["mtime"] = nowMilliseconds;
    file["data"] = record;
    std::string text;
    try {
        // dump throws type_error on invalid UTF-8. The text is complete before writing starts, so
        // a failure here leaves an existing file as it was.
        text = file.dump(2);
    } catch (const nlohmann::json::type_error&) {
        failed("The patient file holds text that is not valid UTF-8");
    }
    writeFileAtomically(folder / pathFromUtf8(name), text);
    return name;
}

std::vector<SubmissionSummary> listSubmissions(const std::filesystem::path& dataFolder) {
    // Creates the folder when needed, so a first run gives an empty list and no error.
    ensureSubmissionsDir(dataFolder);
    const auto failListing = [](const FileStatus& status) {
        failed("Cannot list " + std::string(submissionsFolderName) + ": " + status.errorText);
    };
    FolderReader folder(submissionsFolder(dataFolder));
    if (!folder.status().done()) failListing(folder.status());

    std::vector<SubmissionSummary> summaries;
    // Shared by all reads to spare allocations; only the first size bytes belong to the current
    // file.
    std::string buffer;
    while (const auto name = folder.nextRegularFile()) {
        if (!endsWith(*name, jsonExtension)) continue;
        const auto [size, status] = folder.read(*name, buffer, maxPatientFileBytes);
        // One file that cannot be read or parsed is left out and the others are still listed.
        if (!status.done()) continue;
        auto members = readMembers(buffer.data(), buffer.data() + size);
        if (!members || members->isNull) continue;
        // Absent members become empty text or time 0, which sorts after files with a positive
        // time.
        summaries.push_back({std::string(*name), std::move(members->templateKey).value_or(""),
                             std::move(members->patientName).value_or(""), members->mtime.value_or(0)});
    }
    // Asked again after the loop, so a failure met while walking the folder is thrown and not
    // passed off as a shorter list.
    if (!folder.status().done()) failListing(folder.status());
    // Newest first; files with equal times keep the order the folder gave them.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const SubmissionSummary& a, const SubmissionSummary& b) { return a.mtime > b.mtime; });
    return summaries;
}

void checkFormKey(std::string_view key) {
    if (!isFormKey(key)) throw FileError(FileError::Kind::refused, "Not a form key: " + quoted(key));
}

void checkSubmissionName(std::string_view name) {
    // The name must be longer than the extension, so ".json" alone is refused. The explicit length
    // 3 keeps the NUL in the set of forbidden characters, which a plain literal would end at. ".."
    // is refused anywhere, even in "a..b.json".
    const bool bare = name.size() > jsonExtension.size() && endsWith(name, jsonExtension) &&
                      name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
                      name.find("..") == std::string_view::npos;
    if (!bare) throw FileError(FileError::Kind::refused, "Not a patient file name: " + quoted(name));
}

nlohmann::ordered_json loadSubmission(const std::filesystem::path& dataFolder, std::string_view name) {
    // Must come before the path is built, since the name is joined to the folder as it stands.
    checkSubmissionName(name);
    std::string buffer;
    const auto [size, status] =
        readRegularFile(submissionsFolder(dataFolder) / app::pathFromUtf8(name), buffer, maxPatientFileBytes);
    if (!status.done()) failReading(name, status);
    nlohmann::ordered_json file;
    try {
        file = parseJsonWithinLimits(std::string_view(buffer.data(), size));
    } catch (const nlohmann::json::parse_error& parseError) {
        failed("Invalid JSON in " + relativePath(name) + ": " + jsonErrorText(parseError));
    }
    // Valid JSON such as 5 or [] still fails here, so callers can rely on getting an object.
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
    // A file already gone is reported as missing, unlike in FolderTemplates::remove, where it
    // counts as done.
    if (!status.done())
        throw FileError(status.kind == FileStatus::Kind::missing ? FileError::Kind::missing : FileError::Kind::failed,
                        "Cannot remove " + relativePath(name) + ": " + status.errorText);
}

// Uses the same member names as the saved file, without its "data".
nlohmann::ordered_json summaryJson(const SubmissionSummary& summary) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = summary.name;
    json["template"] = summary.templateKey;
    json["patient_name"] = summary.patientName;
    json["mtime"] = summary.mtime;
    return json;
}

SavedFile FolderPatientFiles::save(std::string_view formKey, std::string_view patientName,
                                   const nlohmann::ordered_json& record, int64_t nowMilliseconds,
                                   const std::optional<FileVersion>&) {
    // The expected version is ignored: the file to replace is found by patient name alone. The
    // time returned is the one written as "mtime", so it agrees with a later list.
    return {saveSubmission(dataFolder_, formKey, patientName, record, nowMilliseconds), nowMilliseconds, false};
}

std::vector<SubmissionSummary> FolderPatientFiles::list() { return listSubmissions(dataFolder_); }

nlohmann::ordered_json FolderPatientFiles::load(std::string_view name) { return loadSubmission(dataFolder_, name); }

void FolderPatientFiles::remove(std::string_view name) { deleteSubmission(dataFolder_, name); }

}
