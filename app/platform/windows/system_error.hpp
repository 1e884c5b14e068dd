/*
 * Declares the shared reporting of Windows errors and an owner that closes one handle.
 */
#pragma once

#include "app/platform/folder_files.hpp"

#include <windows.h>

#include <filesystem>
#include <string>

namespace tessaline::app {

// The system's own words for a Windows error code, in UTF-8.
std::string windowsErrorText(DWORD error);

bool isMissingError(DWORD error);

FileStatus windowsFailure(DWORD error);

[[noreturn]] void throwWindowsError(const std::string& what, const std::filesystem::path& file, DWORD error);

// Closes a Windows handle when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    // Two owners of one handle would close it twice, so ownership moves only by release() and
    // reset().
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return handle_; }
    // Windows calls report failure as either value, depending on the function, so neither is
    // passed to CloseHandle.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) ::CloseHandle(handle_);
        handle_ = handle;
    }
    // From here the caller must close the handle.
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_;
};

}
