#pragma once

#include <filesystem>

namespace tessaline::app {

// $XDG_DATA_HOME/com.vantorel.tessaline, or ~/.local/share/com.vantorel.tessaline.
std::filesystem::path defaultDataFolder();

}
