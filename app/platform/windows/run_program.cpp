/*
 * Finds a program, starts it suspended with its output and errors going to the log, places it in a
 * job and only then lets it run. The wait ends with the program's exit code or with the whole job
 * terminated at the timeout. Handles are held by OwnedHandle objects, so the throwing paths
 * release them too.
 */
#include "app/platform/run_program.hpp"

#include "app/platform/path_text.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

#include <cwchar>
#include <optional>

namespace tessaline::app {

namespace {

std::wstring wide(const std::string& text) { return pathFromUtf8(text).wstring(); }

// SearchPathW returns 0 when no folder in the list has the file.
std::optional<std::wstring> searchFolders(const wchar_t* folders, const std::wstring& file) {
    wchar_t found[MAX_PATH * 4];
    if (::SearchPathW(folders, file.c_str(), nullptr, static_cast<DWORD>(std::size(found)), found, nullptr) == 0)
        return std::nullopt;
    return std::wstring(found);
}

// The program on PATH (never the current folder), console variant first so that the run can be
// waited for; LibreOffice installs outside PATH, so its usual folder is tried last.
std::optional<std::wstring> findProgram(const std::string& name) {
    const wchar_t* path = ::_wgetenv(L"PATH");
    for (const wchar_t* extension : {L".com", L".exe"}) {
        // A null list would make SearchPathW use its default order, which can take in the current
        // folder, so without PATH this search is skipped.
        if (path) {
            if (auto found = searchFolders(path, wide(name) + extension)) return found;
        }
    }
    if (const wchar_t* programs = ::_wgetenv(L"ProgramFiles"); programs && name == "soffice") {
        const std::wstring folder = std::wstring(programs) + L"\\LibreOffice\\program";
        for (const wchar_t* extension : {L".com", L".exe"}) {
            if (auto found = searchFolders(folder.c_str(), wide(name) + extension)) return found;
        }
    }
    return std::nullopt;
}

}

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& log, int timeoutSeconds) {
    // `arguments` must hold at least the program's name, as its first element is read unchecked.
    const auto program = findProgram(arguments[0]);
    if (!program) return {ProgramRun::Kind::notFound};

    // TRUE makes the log handle inheritable, which the child needs to use it as its output.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle output(::CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output.valid()) throwWindowsError("Cannot write", log, ::GetLastError());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output.get();
    startup.hStdError = output.get();
    // The program's own path as its first argument, then the rest quoted: no shell reads the line.
    std::vector<std::string> line = arguments;
    line[0] = utf8FromPath(std::filesystem::path(*program));
    std::wstring commandLine = wide(windowsCommandLine(line));

    // A job holds whatever the program starts, so a timeout ends all of it.
    OwnedHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job.valid()) throwWindowsError("Cannot start", line[0], ::GetLastError());
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the job's last handle ends whatever is still in it, so processes the program leaves
    // behind do not outlive this call.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION process{};
    // Suspended, so that it cannot start children before it is in the job. CreateProcessW may
    // write to the command line, hence the mutable buffer.
    if (!::CreateProcessW(program->c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                          &process))
        throwWindowsError("Cannot start", line[0], ::GetLastError());
    OwnedHandle processHandle(process.hProcess);
    OwnedHandle threadHandle(process.hThread);
    ::AssignProcessToJobObject(job.get(), process.hProcess);
    ::ResumeThread(process.hThread);
    // The program has its own inherited copy of the log handle.
    output.reset();

    // Waits for the program itself, not for its children; 30 seconds become 30000 milliseconds.
    const DWORD waited = ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000);
    if (waited == WAIT_TIMEOUT) {
        ::TerminateJobObject(job.get(), 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        // `status` keeps its default 0 here, as it does for notFound, so callers must look at
        // `kind` first.
        return {ProgramRun::Kind::timedOut};
    }
    DWORD status = 0;
    if (waited != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.hProcess, &status))
        throwWindowsError("Lost", line[0], ::GetLastError());
    // Exit codes are unsigned on Windows, so large ones turn negative: 0xC0000005 becomes
    // -1073741819.
    return {ProgramRun::Kind::exited, static_cast<int>(status)};
}

}
