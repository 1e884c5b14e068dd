/*
 * Answers the page's requests to preview a patient list and to write recall letters for it.
 * Preview and start both read the list through planFromList, so they accept and refuse the same
 * files; preview only reports the plan, while start hands it to the LetterBatchJob of the context.
 * Start replies as soon as the job has accepted the work, and the page then follows it through
 * progress and may cancel it. Start makes its checks before the job begins, so a refused request
 * writes no letters.
 */
#include "app/batch/batch_error.hpp"
#include "app/batch/csv_table.hpp"
#include "app/batch/recall_list.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "app/records/practice_settings.hpp"
#include "app/routes/routes.hpp"

#include <algorithm>
#include <system_error>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// Names both the template that is loaded and the form the run is made for, so the two stay in
// step.
constexpr std::string_view batchForm = "recall_letter";
// What the page shows of a list before anything is written.
constexpr std::size_t previewRows = 5;

std::string fieldLabel(RecallField field) {
    switch (field) {
        case RecallField::name:
            return "Patient name";
        case RecallField::firstName:
            return "First name";
        case RecallField::lastName:
            return "Last name";
        case RecallField::chartNumber:
            return "Chart number";
        case RecallField::address1:
            return "Address line 1";
        case RecallField::address2:
            return "Address line 2";
        case RecallField::address3:
            return "Address line 3";
        case RecallField::city:
            return "City";
        case RecallField::province:
            return "Province";
        case RecallField::postalCode:
            return "Postal code";
        case RecallField::lastVisit:
            return "Last visit";
        case RecallField::interval:
            return "Interval (months)";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point here when a field is added.
    return {};
}

// The patient list picked in an open dialog, read and planned over the base record; a list that
// cannot be used answers 422 with the reason.
RecallPlan planFromList(RouteContext& context, const std::string& path, const Json& baseRecord,
                        CsvTable* table = nullptr) {
    // Resolved outside the try block: only a BatchError from reading or planning becomes a 422,
    // and a refused path keeps its own error.
    const std::filesystem::path file = context.files.resolveForReading(path);
    try {
        CsvTable read = readCsvFile(file);
        RecallPlan plan = planRecallLetters(read, baseRecord);
        // The table is handed over only after planning, which still reads it; when planning
        // throws, the caller's table stays as it was.
        if (table) *table = std::move(read);
        return plan;
    } catch (const BatchError& refused) {
        throw ApiError(422, std::string("This list cannot be used: ") + refused.what());
    }
}

Json skippedRows(const std::vector<SkippedRow>& skipped) {
    Json rows = Json::array();
    for (const SkippedRow& row : skipped) rows.push_back({{"line", row.line}, {"reason", row.reason}});
    return rows;
}

// The columns the list gives, those it has that no letter uses, the main ones it lacks, and its first rows.
void previewRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    const Json body = parseJsonBody(request);
    CsvTable table;
    // The preview has no form record, so it plans over an empty one.
    const RecallPlan plan = planFromList(context, requireString(body, "path"), Json::object(), &table);

    // The order of plan.columns is also the order of the cells in each preview row, so the page
    // can match the two by position.
    Json columns = Json::array();
    for (const MatchedColumn& column : plan.columns)
        columns.push_back({{"field", fieldLabel(column.field)}, {"header", column.header}});
    Json unused = Json::array();
    for (std::size_t index = 0; index < table.header.size(); ++index) {
        // `column.column` is the position in the header. With columns 0 and 2 matched out of
        // three, only header 1 is reported as unused.
        const bool matched = std::any_of(plan.columns.begin(), plan.columns.end(),
                                         [&](const MatchedColumn& column) { return column.column == index; });
        if (!matched) unused.push_back(table.header[index]);
    }
    Json missing = Json::array();
    // Only these four are reported when absent; a list without a city, for example, gets no notice
    // here.
    for (const RecallField field :
         {RecallField::chartNumber, RecallField::address1, RecallField::lastVisit, RecallField::interval}) {
        const bool given = std::any_of(plan.columns.begin(), plan.columns.end(),
                                       [&](const MatchedColumn& column) { return column.field == field; });
        if (!given) missing.push_back(fieldLabel(field));
    }
    Json firstRows = Json::array();
    // A list of three rows shows three, and one of two hundred shows five. The counts in the reply
    // still cover the whole list.
    for (std::size_t index = 0; index < std::min(previewRows, table.rows.size()); ++index) {
        const CsvRow& row = table.rows[index];
        Json cells = Json::array();
        // A row may have fewer fields than the header; its missing cells become empty text, so
        // every row has one cell for each matched column.
        for (const MatchedColumn& column : plan.columns)
            cells.push_back(column.column < row.fields.size() ? row.fields[column.column] : std::string());
        firstRows.push_back({{"line", row.line}, {"cells", std::move(cells)}});
    }
    reply(jsonResponse({{"columns", std::move(columns)},
                        {"unused", std::move(unused)},
                        {"missing", std::move(missing)},
                        {"row_count", table.rows.size()},
                        {"letter_count", plan.letters.size()},
                        {"skipped", skippedRows(plan.skipped)},
                        {"first_rows", std::move(firstRows)},
                        {"read_as_windows_1252", plan.readAsWindows1252}}));
}

// Every route that needs the job goes through here, so a context without one answers 501 and the
// pointer is never followed while null.
LetterBatchJob& jobOf(const RouteContext& context) {
    if (!context.letterBatch) throw ApiError(501, "Letters for a list cannot be made here");
    return *context.letterBatch;
}

// "recall-2026-12.odt" keeps its letters in "recall-2026-12/" beside it, never in the program's own folders.
std::filesystem::path lettersFolder(const FileAccess& files, const std::filesystem::path& combined) {
    // A path that ends in a separator has no stem, and the folder would then be the parent folder
    // itself.
    if (combined.stem().empty()) throw ApiError(400, "The document needs a file name: " + utf8FromPath(combined));
    std::filesystem::path folder = combined.parent_path() / combined.stem();
    if (files.isProgramFile(folder))
        throw ApiError(403, "The letters cannot go in " + utf8FromPath(folder) +
                                ", one of the program's own folders; save the document under another name");
    std::error_code error;
    // A folder that already exists is accepted; only something else under that name is refused.
    // The error_code forms return false instead of throwing when the path cannot be examined, and
    // the request then goes on.
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        throw ApiError(409, "A file named " + utf8FromPath(folder) +
                                " is where the letters' folder would go; save the document under another name");
    return folder;
}

// Starts the list's letters: the form's record is the base, the rows give each patient. The combined
// document goes where the save dialog named, once every letter is written.
void startRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    const Json body = parseJsonBody(request);
    const Json& baseRecord = requestedRecord(body);
    const auto dentistId = requestedDentist(body);
    const std::string combinedPath = requireString(body, "path");
    const std::filesystem::path combined = context.files.resolveForSaving(combinedPath);
    LetterBatchJob& job = jobOf(context);
    const std::string listPath = requireString(body, "csv");
    RecallPlan plan = planFromList(context, listPath, baseRecord);
    // Rows can all be skipped by the plan, so a list that reads well may still leave nothing to
    // write.
    if (plan.letters.empty()) throw ApiError(422, "No row of this list has a patient to write to");
    // The document often does not exist yet and then has no identity. Testing combinedFile first
    // matters because two empty results would compare equal and refuse the request.
    const auto combinedFile = fileIdentity(combined);
    if (combinedFile && combinedFile == fileIdentity(context.files.resolveForReading(listPath)))
        throw ApiError(409, "The document would replace the patient list it is made from; save it under another name");

    const std::filesystem::path folder = lettersFolder(context.files, combined);
    BatchRun run;
    run.formKey = batchForm;
    // The settings are read once, at the start, so all the letters of a run carry the same
    // identity even if the settings are changed meanwhile.
    run.identity = documentIdentity(loadSettings(context.stores->settings()), dentistId);
    run.folder = folder;
    run.combined = true;
    FileAccess& files = context.files;
    // The callback runs after this handler may have returned, so it holds its own copy of the
    // path. It refers to the context's FileAccess, which must therefore outlive the job. Without a
    // combined document in the result, nothing is saved here.
    const bool started = job.start(std::move(plan), officeOrBuiltInTemplate(context, std::string(batchForm)),
                                   std::move(run), [&files, combinedPath](const BatchResult& result) {
                                       if (result.combinedDocument)
                                           files.saveBytes(combinedPath, *result.combinedDocument);
                                   });
    // The job refuses a second run while one is going. The new plan is then dropped and the
    // running letters carry on.
    if (!started) throw ApiError(409, "Letters for a list are already being written; wait for them or cancel them");
    reply(jsonResponse({{"folder", utf8FromPath(folder)}}));
}

std::string stateName(LetterBatchProgress::State state) {
    switch (state) {
        case LetterBatchProgress::State::idle:
            return "idle";
        case LetterBatchProgress::State::running:
            return "running";
        case LetterBatchProgress::State::done:
            return "done";
        case LetterBatchProgress::State::cancelled:
            return "cancelled";
        case LetterBatchProgress::State::failed:
            return "failed";
    }
    return {};
}

void progressRoute(RouteContext& context, const ApiRequest&, ApiReply reply) {
    // The whole answer is built from this one copy, so the state and the counts are not taken from
    // separate calls while the job moves on.
    const LetterBatchProgress progress = jobOf(context).progress();
    Json answer = {{"state", stateName(progress.state)}, {"made", progress.made}, {"total", progress.total}};
    // A cancelled run reports its results like a finished one, as letters may already be written.
    // While the job is running, the page gets only the state and the counts.
    if (progress.state == LetterBatchProgress::State::done || progress.state == LetterBatchProgress::State::cancelled) {
        answer["written"] = progress.written;
        answer["skipped"] = skippedRows(progress.skipped);
        answer["combined"] = progress.combinedWritten;
    }
    // The reason is sent only for a failed run, which in turn carries no list of skipped rows.
    if (progress.state == LetterBatchProgress::State::failed) answer["error"] = progress.error;
    reply(jsonResponse(answer));
}

void cancelRoute(RouteContext& context, const ApiRequest&, ApiReply reply) {
    // The reply says nothing about the outcome; the page learns from progress whether the run
    // ended as cancelled or done.
    jobOf(context).cancel();
    reply(jsonResponse(Json::object()));
}

}

// Reading and planning a list runs on the worker like any file; the letters run on the job's own
// thread, and progress and cancel answer on the main loop so they never wait behind another request.
void addBatchRoutes(RouteTable& routes) {
    routes.add("POST", "/api/batch/preview", previewRoute);
    routes.add("POST", "/api/batch/start", startRoute);
    routes.add("POST", "/api/batch/progress", progressRoute, RouteThread::mainLoop);
    routes.add("POST", "/api/batch/cancel", cancelRoute, RouteThread::mainLoop);
}

}
