#include "app/platform/scratch_folder.hpp"

#include "app/platform/atomic_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessaline::app {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw FileError(FileError::Kind::failed,
                        std::string("Cannot create a temporary folder: ") + std::strerror(errno));
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}
