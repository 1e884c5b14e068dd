/*
 * Copies store by store: patient files first, then office templates, then the practice settings,
 * and counts the outcomes in a CopyReport. The destination decides whether a patient file or
 * template is new to it, while the settings are looked up here and copied just when the
 * destination has none.
 */
#include "app/stores/copy_to_database.hpp"

#include "app/platform/atomic_file.hpp"
#include "forms/catalogue.hpp"

namespace tessaline::app {

CopyReport copyToDatabase(Stores& from, PostgresStores& to) {
    CopyReport report;
    for (const SubmissionSummary& summary : from.patientFiles().list()) {
        nlohmann::ordered_json file;
        // Only the load is guarded: a FileError costs one file, while an exception from the
        // destination ends the whole run.
        try {
            file = from.patientFiles().load(summary.name);
        } catch (const FileError&) {
            // Gone or broken since it was listed: counted, the others still go.
            ++report.filesUnreadable;
            continue;
        }
        // The listed name replaces whatever "name" the file's own content holds.
        file["name"] = summary.name;
        switch (to.copyPatientFile(file)) {
            case CopyOutcome::copied:
                ++report.filesCopied;
                break;
            case CopyOutcome::skipped:
                ++report.filesSkipped;
                break;
            case CopyOutcome::keptBoth:
                ++report.filesKeptBoth;
                break;
        }
    }
    for (const forms::CatalogueEntry& form : forms::formCatalogue()) {
        const std::optional<std::string> bytes = from.templates().read(form.key);
        if (!bytes) continue;
        if (to.copyTemplate(form.key, *bytes, from.templates().modified(form.key).value_or(0)))
            ++report.templatesCopied;
        else
            ++report.templatesSkipped;
    }
    if (!to.settings().get("settings")) {
        if (auto settings = from.settings().get("settings")) {
            to.settings().put("settings", std::move(*settings));
            report.settingsCopied = true;
        }
    }
    return report;
}

}
