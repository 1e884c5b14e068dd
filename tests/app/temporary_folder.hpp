#pragma once

#include "app/platform/scratch_folder.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Wine can make neither named pipes nor links to devices, so reading them is tested on Linux only.
#ifdef _WIN32
inline constexpr bool canMakePipes = false;
#else
inline constexpr bool canMakePipes = true;
#endif
inline constexpr const char* noPipes = "Wine can make neither named pipes nor links to devices; this runs on Linux";

// A named pipe nothing writes to (only where canMakePipes).
inline bool makePipe(const std::filesystem::path& file) {
#ifdef _WIN32
    (void)file;
    return false;
#else
    return ::mkfifo(file.c_str(), 0600) == 0;
#endif
}

// Opening a pipe for writing lets a reader that waits on it go on.
inline void releaseWaitingReader(const std::filesystem::path& file) {
#ifdef _WIN32
    (void)file;
#else
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
#endif
}

// The variable that names the system's temporary folder.
#ifdef _WIN32
inline constexpr const char* temporaryFolderVariable = "TMP";
#else
inline constexpr const char* temporaryFolderVariable = "TMPDIR";
#endif

inline void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

inline void unsetEnvironment(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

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
    TemporaryFolder() { std::filesystem::create_directory(path_); }

    const std::filesystem::path& path() const { return path_; }

private:
    // The scratch folder's lock file stays beside the test's files, not among them.
    tessaline::app::ScratchFolder scratch_{"tessaline-app"};
    std::filesystem::path path_ = scratch_.path() / "files";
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
