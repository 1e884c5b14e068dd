/*
 * Makes a uniquely named folder under the system's temporary folder, holds an exclusive flock on a
 * file inside it for the object's life and deletes the tree at the end. The sweep reads the
 * maker's process id back out of each folder's name and asks whether that lock is free. The kernel
 * drops a flock once its descriptors are closed, at a process's death too, so a killed run leaves
 * a folder the sweep can recognise.
 */
#include "app/platform/scratch_folder.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/temporary_names.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace tessaline::app {

namespace {

constexpr const char* lockName = ".running";

// A folder whose lock no process holds has ended; one made too briefly for a lock, when its maker is gone.
bool abandoned(const std::filesystem::path& folder, pid_t maker) {
    const int lock = ::open((folder / lockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Signal 0 sends nothing: ESRCH means no such process, while EPERM means one exists under
    // another user. A lock file that fails to open for another reason than absence counts as in
    // use.
    if (lock < 0) return errno == ENOENT && ::kill(maker, 0) != 0 && errno == ESRCH;
    const bool free = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
    ::close(lock);
    return free;
}

}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() /
                           (prefix + "-" + std::to_string(::getpid()) + "-" + std::string(scratchRandomLength, 'X')))
                              .string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw FileError(FileError::Kind::failed,
                        std::string("Cannot create a temporary folder: ") + std::strerror(errno));
    path_ = pattern;
    lock_ = ::open((path_ / lockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
        // Kept before close and remove_all can overwrite errno.
        const int error = errno;
        if (lock_ >= 0) ::close(lock_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        throw FileError(FileError::Kind::failed,
                        std::string("Cannot create a temporary folder: ") + std::strerror(error));
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (lock_ >= 0) ::close(lock_);
}

void removeAbandonedScratchFolders(const std::string& prefix) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    for (std::filesystem::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto maker = scratchFolderMaker(entry->path().filename().string(), prefix);
        if (!maker) continue;
        struct stat status;
        // lstat does not follow links, so a link to a folder is skipped, as are other users'
        // folders in a shared /tmp.
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            continue;
        std::error_code ignored;
        if (abandoned(entry->path(), static_cast<pid_t>(*maker))) std::filesystem::remove_all(entry->path(), ignored);
    }
}

}
