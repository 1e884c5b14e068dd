#include "cli/pdf_conversion.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/scratch_folder.hpp"
#include "cli/commands.hpp"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaline::cli {

namespace {

// Exit status 127 from the child means soffice could not be started.
constexpr int kNotStarted = 127;

// Tick boxes drawn as page content, comments (hints for whoever edits a document) left out.
constexpr std::string_view kPdfFilter =
    R"(pdf:writer_pdf_Export:{"ExportFormFields":{"type":"boolean","value":"false"},)"
    R"("ExportNotes":{"type":"boolean","value":"false"}})";

// Runs argv[0] from PATH with its output in `log`; the arguments never pass through a shell.
int runAndWait(const std::vector<std::string>& arguments, const std::filesystem::path& log, int timeoutSeconds) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw CommandError(std::string("cannot start LibreOffice: ") + std::strerror(errno));
    if (child == 0) {
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::setpgid(0, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(kNotStarted);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 && errno != EINTR) throw CommandError(std::string("lost LibreOffice: ") + std::strerror(errno));
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            throw CommandError("LibreOffice did not finish the PDF within " + std::to_string(timeoutSeconds) +
                               " seconds");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string lastLines(const std::filesystem::path& log) {
    std::error_code error;
    if (!std::filesystem::exists(log, error)) return {};
    std::string text = app::readFileBytes(log);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() > 400) text = "…" + text.substr(text.size() - 400);
    return text.empty() ? std::string() : ": " + text;
}

}

bool namesPdf(std::string_view path) {
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    for (char& letter : extension) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return extension == ".pdf";
}

std::string convertToPdf(std::string_view document, int timeoutSeconds) {
    app::removeAbandonedScratchFolders(app::pdfScratchPrefix);
    const app::ScratchFolder scratch(app::pdfScratchPrefix);
    const auto source = scratch.path() / "document.odt";
    app::writeFileAtomically(source, document);
    const auto log = scratch.path() / "soffice.log";
    // Its own profile, so a LibreOffice the user has open neither blocks nor receives the job. Tick
    // boxes are not exported as PDF form fields, whose appearance several viewers draw empty.
    const int status = runAndWait(
        {"soffice", "-env:UserInstallation=file://" + (scratch.path() / "profile").string(), "--headless",
         "--norestore", "--convert-to", std::string(kPdfFilter), "--outdir", scratch.path().string(), source.string()},
        log, timeoutSeconds);
    if (status == kNotStarted)
        throw CommandError("writing a PDF needs LibreOffice (soffice), which is not installed or not on PATH");
    const auto pdf = scratch.path() / "document.pdf";
    std::error_code error;
    if (status != 0 || !std::filesystem::exists(pdf, error))
        throw CommandError("LibreOffice could not convert the document to PDF (status " + std::to_string(status) + ")" +
                           lastLines(log));
    return app::readFileBytes(pdf);
}

}
