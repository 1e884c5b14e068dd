#pragma once

#include "app/platform/scratch_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// Wine cannot make symbolic links, so the tests of refusing them run on Linux only.
#ifdef _WIN32
inline constexpr bool canMakeSymbolicLinks = false;
#else
inline constexpr bool canMakeSymbolicLinks = true;
#endif
inline constexpr const char* noSymbolicLinks = "Wine cannot make symbolic links; refusing them is tested on Linux";

// The system's words for a missing file and for a folder where a file was expected.
#ifdef _WIN32
inline const std::string missingFileText = "File not found";
inline const std::string folderNotFileText = "Access denied";
#else
inline const std::string missingFileText = "No such file or directory";
inline const std::string folderNotFileText = "Is a directory";
#endif

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    tessaline::app::ScratchFolder folder_{"tessaline-app"};
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}
