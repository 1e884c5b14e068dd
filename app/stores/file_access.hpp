#pragma once

#include "app/platform/atomic_file.hpp"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tessaline::app {

// Which files the page may touch: the data folder and everything below it, plus the files the
// user picked in an open dialog (read) or named in a save dialog (read and write) during this run.
// Every check is made on the resolved path (symlinks followed, ".." removed), so neither ".." nor
// a symlink leads out, and a sibling folder whose name merely starts with the data folder's name
// is outside. Relative paths are relative to the data folder. Dialogs grant on the main loop while
// requests read and write on the worker, so the grants are guarded.
class FileAccess {
public:
    explicit FileAccess(std::filesystem::path dataFolder);

    void allowReading(const std::filesystem::path& pickedFile);
    void allowWriting(const std::filesystem::path& namedFile);

    // The resolved path, or FileError (refused) with a readable text.
    std::filesystem::path resolveForReading(std::string_view path) const;
    std::filesystem::path resolveForWriting(std::string_view path) const;
    // Whether a resolved path was written this run through a path named in a save dialog: the only
    // files the opener may open.
    bool savedThisRun(const std::filesystem::path& resolved) const;

    std::string readBytes(std::string_view path) const;
    // Writes atomically; inside the data folder, missing parent folders are created.
    // Returns the resolved path written.
    std::filesystem::path writeBytes(std::string_view path, std::string_view bytes);

    const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
    std::filesystem::path resolve(std::string_view path) const;
    bool insideDataFolder(const std::filesystem::path& resolved) const;

    bool granted(const std::set<std::filesystem::path>& grants, const std::filesystem::path& resolved) const;

    std::filesystem::path dataFolder_;
    mutable std::mutex grantsMutex_;
    std::set<std::filesystem::path> readable_;
    std::set<std::filesystem::path> writable_;
    std::set<std::filesystem::path> saved_;
};

}
