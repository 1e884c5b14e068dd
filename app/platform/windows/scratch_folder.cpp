#include "app/platform/scratch_folder.hpp"

#include "app/platform/path_text.hpp"
#include "app/platform/temporary_names.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

namespace tessaline::app {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    const auto temporary = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
        path_ = temporary / pathFromUtf8(prefix + "-" + randomLetters(6));
        // The temporary folder is the user's own, so the new folder inherits that user's access.
        if (::CreateDirectoryW(path_.c_str(), nullptr)) return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS || attempt == 10) {
            throw FileError(FileError::Kind::failed, "Cannot create a temporary folder: " + windowsErrorText(error));
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}
