#include "app/platform/data_folder.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

namespace tessaline::app {

namespace {

// A known folder of the account, else the environment variable that names it on older systems.
std::filesystem::path knownFolder(const KNOWNFOLDERID& id, const wchar_t* variable) {
    std::filesystem::path folder;
    wchar_t* known = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &known)) && known) {
        folder = known;
    } else if (const wchar_t* named = ::_wgetenv(variable); named && *named) {
        folder = named;
    }
    ::CoTaskMemFree(known);
    return folder;
}

}

std::filesystem::path homeFolder() {
    const std::filesystem::path profile = knownFolder(FOLDERID_Profile, L"USERPROFILE");
    return profile.is_absolute() ? profile : std::filesystem::path(L"C:\\");
}

// The roaming application data folder, so the office's settings follow a user between machines.
std::filesystem::path defaultDataFolder() {
    const std::filesystem::path base = knownFolder(FOLDERID_RoamingAppData, L"APPDATA");
    if (!base.is_absolute())
        throw FileError(FileError::Kind::failed, "Cannot find the application data folder of this Windows account");
    return base / L"com.vantorel.tessaline";
}

// Files under the user's profile inherit its access list, which admits the user alone.
void createPrivateFile(const std::filesystem::path& file) {
    OwnedHandle created(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (created.valid()) return;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS)
        throw FileError(FileError::Kind::failed,
                        "Cannot create " + utf8FromPath(file) + ": " + windowsErrorText(error));
}

}
