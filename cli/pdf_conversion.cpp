/*
 * Turns an OpenDocument text into a PDF by running LibreOffice on a copy in a scratch folder. The
 * source, the log, the user profile and the result share that folder, and the finished PDF is read
 * back into memory for the caller. When the run fails, the end of the log goes into the error
 * message.
 */
#include "cli/pdf_conversion.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/platform/run_program.hpp"
#include "app/platform/scratch_folder.hpp"
#include "cli/commands.hpp"

#include <cctype>
#include <filesystem>

namespace tessaline::cli {

namespace {

// Tick boxes drawn as page content, comments (hints for whoever edits a document) left out.
constexpr std::string_view kPdfFilter =
    R"(pdf:writer_pdf_Export:{"ExportFormFields":{"type":"boolean","value":"false"},)"
    R"("ExportNotes":{"type":"boolean","value":"false"}})";

// Returns a ready suffix for an error message: a colon and the end of the log, or an empty string
// when the log is missing or blank, so the caller can append it without a test.
std::string lastLines(const std::filesystem::path& log) {
    std::error_code error;
    if (!std::filesystem::exists(log, error)) return {};
    std::string text = app::readFileBytes(log);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Of a log of 1000 bytes the last 400 are kept, where the final error is most likely to stand.
    if (text.size() > 400) text = "…" + text.substr(text.size() - 400);
    return text.empty() ? std::string() : ": " + text;
}

}

bool namesPdf(std::string_view path) {
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    // tolower is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII; hence the cast to unsigned char.
    for (char& letter : extension) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return extension == ".pdf";
}

std::string convertToPdf(std::string_view document, int timeoutSeconds) {
    app::removeAbandonedScratchFolders(app::pdfScratchPrefix);
    const app::ScratchFolder scratch(app::pdfScratchPrefix);
    // LibreOffice names its output after the source, so document.odt becomes document.pdf in the
    // --outdir folder. The path tested after the run depends on this name.
    const auto source = scratch.path() / "document.odt";
    app::writeFileAtomically(source, document);
    const auto log = scratch.path() / "soffice.log";
    // Its own profile, so a LibreOffice the user has open neither blocks nor receives the job. Tick
    // boxes are not exported as PDF form fields, whose appearance several viewers draw empty.
    const auto run = app::runProgram({"soffice", "-env:UserInstallation=" + app::fileUrl(scratch.path() / "profile"),
                                      "--headless", "--norestore", "--convert-to", std::string(kPdfFilter), "--outdir",
                                      app::utf8FromPath(scratch.path()), app::utf8FromPath(source)},
                                     log, timeoutSeconds);
    // A program that was not found or ran out of time is told apart before the exit status is
    // looked at, so these cases get their own messages.
    if (run.kind == app::ProgramRun::Kind::notFound)
        throw CommandError("writing a PDF needs LibreOffice (soffice), which is not installed or not on PATH");
    if (run.kind == app::ProgramRun::Kind::timedOut)
        throw CommandError("LibreOffice did not finish the PDF within " + std::to_string(timeoutSeconds) + " seconds");
    const auto pdf = scratch.path() / "document.pdf";
    std::error_code error;
    // The file is tested as well as the status, because soffice can exit with 0 without having
    // written a PDF.
    if (run.status != 0 || !std::filesystem::exists(pdf, error))
        throw CommandError("LibreOffice could not convert the document to PDF (status " + std::to_string(run.status) +
                           ")" + lastLines(log));
    return app::readFileBytes(pdf);
}

}
