/*
 * Works out the per-user data folder from the environment, falling back to the account database,
 * and creates files that start out private. The path functions just compute; they neither create
 * nor check a folder.
 */
#include "app/platform/data_folder.hpp"

#include "app/platform/atomic_file.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessaline::app {

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; "/" is the last resort when the account has no entry.
    if (!home || !*home) {
        const passwd* account = ::getpwuid(::getuid());
        home = account && account->pw_dir ? account->pw_dir : "/";
    }
    return home;
}

std::filesystem::path defaultDataFolder() {
    // A relative or empty XDG_DATA_HOME is ignored, as desktops do.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path base = dataHome && std::filesystem::path(dataHome).is_absolute()
                                           ? std::filesystem::path(dataHome)
                                           : homeFolder() / ".local" / "share";
    return base / "com.vantorel.tessaline";
}

void createPrivateFile(const std::filesystem::path& file) {
    // O_EXCL makes the existence check and the creation one step; an existing file fails with
    // EEXIST, which is accepted below, its mode unchanged.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return;
    }
    if (errno != EEXIST)
        throw FileError(FileError::Kind::failed, "Cannot create " + file.string() + ": " + std::strerror(errno));
}

}
