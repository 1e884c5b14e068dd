#pragma once

#include <filesystem>

namespace tessaline::app {

// $HOME, else the account's home folder.
std::filesystem::path homeFolder();

// $XDG_DATA_HOME/com.vantorel.tessaline, or ~/.local/share/com.vantorel.tessaline.
std::filesystem::path defaultDataFolder();

// Creates `file` empty with mode 0600 unless it exists, so what is written into it later (keeping
// its permissions) is never readable by others, not even for a moment. Throws FileError.
void createPrivateFile(const std::filesystem::path& file);

}
