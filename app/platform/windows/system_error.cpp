/*
 * Turns Windows error codes into UTF-8 text, and into the FileStatus values and FileError
 * exceptions that carry it. Both carriers take missing or failed from isMissingError, so a status
 * and an exception never disagree about the same code.
 */
#include "app/platform/windows/system_error.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"

namespace tessaline::app {

std::string windowsErrorText(DWORD error) {
    wchar_t* message = nullptr;
    // With the allocate flag the system makes the buffer and writes its address into `message`,
    // which is why a pointer to the pointer is passed and LocalFree must follow.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length == 0 || !message) return "system error " + std::to_string(error);
    std::wstring text(message, length);
    ::LocalFree(message);
    // System messages usually end in a full stop and a line break, which would spoil a sentence
    // built around them.
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

bool isMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

FileStatus windowsFailure(DWORD error) {
    return {isMissingError(error) ? FileStatus::Kind::missing : FileStatus::Kind::failed, windowsErrorText(error)};
}

void throwWindowsError(const std::string& what, const std::filesystem::path& file, DWORD error) {
    const auto kind = isMissingError(error) ? FileError::Kind::missing : FileError::Kind::failed;
    throw FileError(kind, what + " " + utf8FromPath(file) + ": " + windowsErrorText(error));
}

}
