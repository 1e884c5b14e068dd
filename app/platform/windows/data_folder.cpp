#include "app/platform/data_folder.hpp"

#include "app/platform/atomic_file.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

namespace tessaline::app {

// The roaming application data folder, so the office's settings follow a user between machines.
std::filesystem::path defaultDataFolder() {
    std::filesystem::path base;
    wchar_t* known = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known)) && known) {
        base = known;
    } else if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData && *appData) {
        base = appData;
    }
    ::CoTaskMemFree(known);
    if (!base.is_absolute())
        throw FileError(FileError::Kind::failed, "Cannot find the application data folder of this Windows account");
    return base / L"com.vantorel.tessaline";
}

}
