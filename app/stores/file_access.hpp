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
// Nothing the page writes replaces the program's own files (settings.json, the patient files and
// the office templates), and documents are saved only where a save dialog of this run named.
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
    // A path named in a save dialog this run, never one of the program's own files.
    std::filesystem::path resolveForSaving(std::string_view path) const;
    // Whether a resolved path is one of the program's own files or folders, or inside one.
    bool isProgramFile(const std::filesystem::path& resolved) const;
    // Whether a resolved path was written this run through a path named in a save dialog: the only
    // files the opener may open.
    bool savedThisRun(const std::filesystem::path& resolved) const;

    // The whole file, refused when it is no regular file or larger than `maxBytes`.
    std::string readBytes(std::string_view path, std::size_t maxBytes) const;
    // Writes atomically; inside the data folder, missing parent folders are created.
    // Returns the resolved path written.
    std::filesystem::path writeBytes(std::string_view path, std::string_view bytes);
    // Writes a document atomically at a path resolveForSaving accepts; returns the resolved path.
    std::filesystem::path saveBytes(std::string_view path, std::string_view bytes);

    const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
    std::filesystem::path resolve(std::string_view path) const;
    bool insideDataFolder(const std::filesystem::path& resolved) const;
    void refuseProgramFile(std::string_view path, const std::filesystem::path& resolved) const;
    std::filesystem::path write(const std::filesystem::path& resolved, std::string_view bytes);

    bool granted(const std::set<std::filesystem::path>& grants, const std::filesystem::path& resolved) const;

    std::filesystem::path dataFolder_;
    mutable std::mutex grantsMutex_;
    std::set<std::filesystem::path> readable_;
    std::set<std::filesystem::path> writable_;
    std::set<std::filesystem::path> saved_;
};

}
