// Saves through the program's own code, over and over, every kind of save the program makes: the
// settings, a patient file, a document and a PDF where a save dialog named, an office template and
// a list's letters. It prints each save once it returned ("settings N", "patient N", "document N",
// "pdf N", "template N", "letters N"). A script kills it at random moments or at a chosen rename or
// link, and checks that every file is whole, holds at least the last save printed, and that nothing
// is left behind once the program starts again.
// Usage: save_soak_driver DATA_FOLDER DOCUMENTS_FOLDER RECALL_TEMPLATE [--restart]
// With --restart it only does what a new run does first, then saves each document once more, as a
// user saving it again would, and exits.
#include "app/application.hpp"
#include "app/batch/letter_batch.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/scratch_folder.hpp"
#include "app/stores/file_access.hpp"
#include "app/stores/office_templates.hpp"
#include "app/stores/patient_files.hpp"
#include "app/stores/settings_store.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace tessaline::app;
using Json = nlohmann::ordered_json;

namespace {

void acknowledge(const char* kind, long long count) {
    std::printf("%s %lld\n", kind, count);
    std::fflush(stdout);
}

// The PDF route's way: rendered in a scratch folder, then saved where the dialog named.
void savePdf(FileAccess& files, const std::filesystem::path& target, const std::string& text) {
    const ScratchFolder scratch(pdfScratchPrefix);
    writeFileAtomically(scratch.path() / "document.pdf", text);
    files.saveBytes(target.string(), readFileBytes(scratch.path() / "document.pdf"));
}

}

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--restart") != 0)) {
        std::fprintf(stderr, "usage: save_soak_driver DATA_FOLDER DOCUMENTS_FOLDER RECALL_TEMPLATE [--restart]\n");
        return 2;
    }
    const std::filesystem::path dataFolder = argv[1];
    const std::filesystem::path documents = std::filesystem::absolute(argv[2]);
    const std::string recallTemplate = readFileBytes(argv[3], maxTemplateBytes);
    std::filesystem::create_directories(dataFolder);
    std::filesystem::create_directories(documents);
    removeInterruptedWork(dataFolder);
    SettingsStore settings(dataFolder / "settings.json", std::chrono::hours(1));
    FileAccess files(dataFolder);
    const auto document = documents / "plan.odt";
    const auto pdf = documents / "plan.pdf";
    files.allowWriting(document);
    files.allowWriting(pdf);
    // Files of a realistic size, so a kill can land in the middle of writing one.
    const std::string padding(20000, 'x');
    const auto text = [&](long long count) { return Json{{"count", count}, {"padding", padding}}.dump(); };
    if (argc == 5) {
        files.saveBytes(document.string(), text(0));
        savePdf(files, pdf, text(0));
        return 0;
    }

    const RecallPlan plan = planRecallLetters(readCsv("Name\nAnn Lee\nBo Chan\nCy Dee\n"), {{"date", "2026-12-01"}});
    BatchRun letters;
    letters.formKey = "recall_letter";
    letters.templateBytes = recallTemplate;
    letters.folder = documents / "letters";
    for (long long count = 1;; ++count) {
        settings.set("settings", Json{{"count", count}, {"padding", padding}});
        settings.save();
        acknowledge("settings", count);
        saveSubmission(dataFolder, "consent_form", "Ada Lovelace", Json{{"count", count}, {"padding", padding}},
                       1709640000000);
        acknowledge("patient", count);
        files.saveBytes(document.string(), text(count));
        acknowledge("document", count);
        savePdf(files, pdf, text(count));
        acknowledge("pdf", count);
        bringInOfficeTemplate(dataFolder, "recall_letter", recallTemplate, recallTemplate);
        acknowledge("template", count);
        std::filesystem::remove_all(letters.folder);
        writeLetters(plan, letters);
        acknowledge("letters", count);
    }
}
