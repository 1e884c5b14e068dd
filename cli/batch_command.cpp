/*
 * Turns a CSV list into recall letters in a folder and, on request, one combined document.
 * runBatch settles the options and refuses a combined output that is also an input, then plans the
 * letters from the CSV rows over a base record before it opens the stores for settings and
 * template. app::writeLetters does the writing; what comes back is reported here, skipped rows on
 * stderr and the summary on stdout.
 */
#include "app/batch/batch_error.hpp"
#include "app/batch/csv_table.hpp"
#include "app/batch/letter_batch.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/records/practice_settings.hpp"
#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/output_checks.hpp"
#include "cli/record_input.hpp"

#include <filesystem>
#include <iostream>

namespace tessaline::cli {

namespace {

constexpr std::string_view batchForm = "recall_letter";

// A BatchError is rethrown as a CommandError so that its message names the CSV file. Other
// exceptions pass through with their own text.
app::RecallPlan planFrom(const std::filesystem::path& file, const nlohmann::ordered_json& baseRecord) {
    try {
        return app::planRecallLetters(app::readCsvFile(file), baseRecord);
    } catch (const app::BatchError& error) {
        throw CommandError("CSV " + app::utf8FromPath(file) + ": " + error.what());
    }
}

}

int runBatch(const std::vector<std::string>& arguments) {
    const Options options =
        parseOptions(arguments, {"form", "csv", "out", "record", "settings", "dentist", "combined", "database"});
    if (!options.positional.empty()) throw CommandError("unexpected argument " + options.positional.front());
    const std::string& form = options.require("form");
    if (form != batchForm) throw CommandError("batch makes recall letters only (--form recall_letter), not " + form);
    const std::filesystem::path csv = app::pathFromUtf8(options.require("csv"));
    const std::filesystem::path folder = app::pathFromUtf8(options.require("out"));
    const std::optional<std::string> combined = options.find("combined");
    // Done before the inputs are read, so a --combined path that is really the CSV, record or
    // settings file stops the run before a letter exists.
    if (combined) {
        std::vector<NamedInput> inputs;
        for (const char* option : {"csv", "record", "settings"})
            if (const auto given = options.find(option)) inputs.push_back({option, app::pathFromUtf8(*given)});
        refuseOverwritingInputs(app::pathFromUtf8(*combined), "combined", inputs);
    }
    // A patient file made for another form is refused here, because readRecord compares its key
    // with the form passed in. Without --record the letters start from an empty object.
    const nlohmann::ordered_json baseRecord = options.find("record")
                                                  ? readRecord(app::pathFromUtf8(*options.find("record")), form).record
                                                  : nlohmann::ordered_json::object();

    const app::RecallPlan plan = planFrom(csv, baseRecord);
    if (plan.readAsWindows1252)
        std::cerr << "note: " << app::utf8FromPath(csv) << " is not UTF-8; it was read as Windows-1252 (Latin-1)\n";
    const auto stores = openStores(options.find("database"));
    const std::string templates = templateBytes(std::nullopt, form, *stores);
    app::BatchRun run;
    run.formKey = form;
    run.templateBytes = templates;
    // The identity is settled once for the run: --dentist first, then the dentist_id of the base
    // record. The CSV rows have no say in it at this point.
    run.identity = app::documentIdentity(loadSettings(options.find("settings"), *stores),
                                         chosenDentist(options.find("dentist"), baseRecord));
    run.folder = folder;
    run.combined = combined.has_value();
    // Beside the letters, the combined document keeps its name: no letter takes it.
    if (combined && sameFolder(app::pathFromUtf8(*combined).parent_path(), folder))
        run.reservedNames.push_back(app::utf8FromPath(app::pathFromUtf8(*combined).filename()));
    const app::BatchResult result = app::writeLetters(plan, run);
    for (const app::SkippedRow& row : result.skipped)
        std::cerr << "line " << row.line << " skipped: " << row.reason << "\n";
    // The combined file is written after the letters, so a failure here leaves the letters already
    // in the folder.
    if (result.combinedDocument) {
        const std::filesystem::path combinedFile = app::pathFromUtf8(*combined);
        app::removeInterruptedWritesOf(combinedFile);
        app::writeFileAtomically(combinedFile, *result.combinedDocument);
    }
    std::cout << app::batchSummary(result) << "\n";
    // Skipped rows by themselves leave the exit status at 0; a requested combined document that
    // could not be made turns it into 1, after the summary has been printed.
    if (combined && !result.combinedDocument) {
        std::cerr << "no combined document: no letter was written\n";
        return 1;
    }
    return 0;
}

}
