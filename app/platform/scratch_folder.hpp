#pragma once

#include <filesystem>
#include <string>

namespace tessaline::app {

// A private folder under the system's temporary folder, removed with everything in it when the
// object goes. Throws FileError when it cannot be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "tessaline");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}
