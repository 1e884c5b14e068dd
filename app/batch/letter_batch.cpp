/*
 * Makes one document per planned letter, gives it a file name nothing else holds, and writes the
 * files in groups. Each letter waits in two parallel lists until writePending saves the group and
 * adds its entries to the result, so the result names only letters that were written. The combined
 * document is built in memory after the loop and left for the caller to save.
 */
#include "app/batch/letter_batch.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "app/stores/file_names.hpp"
#include "engine/combine_documents.hpp"
#include "forms/dispatch.hpp"

#include <set>
#include <system_error>

namespace tessaline::app {

namespace {

constexpr std::string_view documentExtension = ".odt";
// Letters reach the disk in groups: one flush per group rather than one per letter.
constexpr std::size_t lettersPerFlush = 100;

void makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw FileError(FileError::Kind::failed, "Cannot make the folder " + utf8FromPath(folder) +
                                                     (error ? ": " + error.message() : ": a file of that name exists"));
}

// Whether no file holds the name; a name the system cannot look at fails the run rather than
// count as taken, which would look for a free one without end.
bool isFreeName(const std::filesystem::path& file) {
    const FileStatus status = regularFileStatus(file);
    if (status.kind == FileStatus::Kind::failed)
        throw FileError(FileError::Kind::failed, "Cannot write " + utf8FromPath(file) + ": " + status.errorText);
    return status.kind == FileStatus::Kind::missing;
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}

BatchResult writeLetters(const RecallPlan& plan, const BatchRun& run) {
    makeFolder(run.folder);
    // Runs before any new write; the test limits the clean-up to leftovers of .odt targets.
    removeInterruptedWrites(run.folder, [](std::string_view target) { return target.ends_with(documentExtension); });
    BatchResult result;
    result.skipped = plan.skipped;
    std::set<std::string> used(run.reservedNames.begin(), run.reservedNames.end());
    std::vector<std::string> documents;
    std::vector<NamedBytes> pendingFiles;
    std::vector<WrittenLetter> pendingLetters;
    const auto writePending = [&] {
        if (pendingFiles.empty()) return;
        writeNewFilesAtomically(run.folder, pendingFiles);
        result.written.insert(result.written.end(), pendingLetters.begin(), pendingLetters.end());
        pendingFiles.clear();
        pendingLetters.clear();
    };
    std::size_t made = 0;
    for (const PlannedLetter& letter : plan.letters) {
        std::string document = forms::generateForm(run.formKey, letter.record, run.identity, run.templateBytes);
        std::string name =
            firstUsableName(slugify(letter.patientName), documentExtension, [&](const std::string& candidate) {
                // Letters waiting in the current group are not on disk yet, so the used set must
                // catch them: two patients with the same slug would otherwise share a name.
                return !used.contains(candidate) && isFreeName(run.folder / pathFromUtf8(candidate));
            });
        used.insert(name);
        if (run.combined) documents.push_back(document);
        // Copies the name, which the next line moves away.
        pendingLetters.push_back({letter.line, letter.patientName, name});
        pendingFiles.push_back({std::move(name), std::move(document)});
        if (pendingFiles.size() == lettersPerFlush) writePending();
        // Asked after the last letter too, so a run can end as cancelled although the whole plan
        // was made.
        if (run.proceed && !run.proceed(++made)) {
            result.cancelled = true;
            break;
        }
    }
    // Saves the last, partial group, also after a stop: 250 letters go out as 100, 100 and 50.
    writePending();
    if (run.combined && !result.cancelled && !documents.empty())
        result.combinedDocument = engine::combineDocuments(documents);
    return result;
}

std::string batchSummary(const BatchResult& result) {
    std::string summary = "Written " + plural(result.written.size(), "letter", "letters") + ", skipped " +
                          plural(result.skipped.size(), "row", "rows") + ".";
    return summary;
}

}
