#include "app/platform/data_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tessaline::app {

std::filesystem::path defaultDataFolder() {
    // The base directory specification ignores a relative or empty XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (dataHome && std::filesystem::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* account = ::getpwuid(::getuid());
            home = account && account->pw_dir ? account->pw_dir : "/";
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "com.vantorel.tessaline";
}

}
