#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessaline::app {

// The scratch folders PDFs are made in, by the window and the command line alike.
inline constexpr const char* pdfScratchPrefix = "tessaline-pdf";

// A private folder under the system's temporary folder ("<prefix>-<process id>-XXXXXX"), removed
// with everything in it when the object goes. While it lives, a lock on a file inside tells it from
// the folder of a run that was killed. Throws FileError when it cannot be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "tessaline");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::intptr_t lock_ = -1;  // a descriptor, or a handle on Windows
};

// Removes the user's scratch folders of `prefix` whose run has ended without removing them: no
// process holds their lock or, killed before it took one, their process is gone.
void removeAbandonedScratchFolders(const std::string& prefix);

}
