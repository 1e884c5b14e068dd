#include "app/platform/scratch_folder.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/platform/temporary_names.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

namespace tessaline::app {

namespace {

constexpr const wchar_t* lockName = L".running";

bool processEnded(DWORD process) {
    OwnedHandle handle(::OpenProcess(SYNCHRONIZE, FALSE, process));
    if (!handle.valid()) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    return ::WaitForSingleObject(handle.get(), 0) == WAIT_OBJECT_0;
}

// A live run holds its lock file open without sharing, so only an ended run's lock opens; a folder
// made too briefly for a lock has ended when its maker has.
bool abandoned(const std::filesystem::path& folder, DWORD maker) {
    OwnedHandle lock(::CreateFileW((folder / lockName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (lock.valid()) return true;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND && processEnded(maker);
}

[[noreturn]] void failCreating(DWORD error) {
    throw FileError(FileError::Kind::failed, "Cannot create a temporary folder: " + windowsErrorText(error));
}

}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    const auto temporary = std::filesystem::temp_directory_path();
    const std::string start = prefix + "-" + std::to_string(::GetCurrentProcessId()) + "-";
    for (int attempt = 0;; ++attempt) {
        path_ = temporary / pathFromUtf8(start + randomLetters(scratchRandomLength));
        // The temporary folder is the user's own, so the new folder inherits that user's access.
        if (::CreateDirectoryW(path_.c_str(), nullptr)) break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS || attempt == 10) failCreating(error);
    }
    const HANDLE lock = ::CreateFileW((path_ / lockName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        failCreating(error);
    }
    lock_ = reinterpret_cast<std::intptr_t>(lock);
}

ScratchFolder::~ScratchFolder() {
    // An open file cannot be removed here: the lock goes first.
    ::CloseHandle(reinterpret_cast<HANDLE>(lock_));
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The temporary folder is under the user's own profile, so every folder there is the user's.
void removeAbandonedScratchFolders(const std::string& prefix) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    for (std::filesystem::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto maker = scratchFolderMaker(utf8FromPath(entry->path().filename()), prefix);
        if (!maker) continue;
        const DWORD attributes = ::GetFileAttributesW(entry->path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        std::error_code ignored;
        if (abandoned(entry->path(), *maker)) std::filesystem::remove_all(entry->path(), ignored);
    }
}

}
