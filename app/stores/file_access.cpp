/*
 * Turns a path given as text into a resolved one, then checks it against the data folder, the
 * grants from dialogs and the program's own files before bytes are read or written. Reading and
 * general writing accept the data folder or a grant; saving accepts only a write grant. A refused
 * path throws FileError before the file is opened. After a write, a granted path is also recorded,
 * and savedThisRun answers from that record.
 */
#include "app/stores/file_access.hpp"
#include "app/platform/path_text.hpp"

#include <algorithm>
#include <array>
#include <system_error>

namespace tessaline::app {

namespace {

[[noreturn]] void refuse(std::string_view path, const std::string& reason) {
    throw FileError(FileError::Kind::refused, "Access refused to " + std::string(path) + ": " + reason);
}

// weakly_canonical also takes a path whose last parts do not exist yet, as a new document's does;
// the missing tail is only tidied as text.
std::filesystem::path resolvedPath(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        throw FileError(FileError::Kind::failed, "Cannot resolve " + utf8FromPath(path) + ": " + error.message());
    }
    return resolved;
}

// The files and folders the program keeps its own data in, relative to the data folder.
constexpr std::array<std::string_view, 3> programFiles = {"settings.json", "submissions", "templates"};

// Compares whole components, so "/data/app-evil" is not inside "/data/app".
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // The walk stops at the first part that differs. For the folder /data/app, the path
    // /data/app/x uses up the folder's parts and is inside, whereas /data/app-evil stops at "app".
    // A path equal to the folder counts as inside, which lets settings.json match itself.
    auto [folderEnd, pathEnd] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (folderEnd == folder.end()) {
        return true;
    }
    // A folder path ending in a separator has one trailing empty component.
    return std::next(folderEnd) == folder.end() && folderEnd->empty();
}

}

FileAccess::FileAccess(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

void FileAccess::allowReading(const std::filesystem::path& pickedFile) {
    // Grants are stored resolved, because the later checks look up resolved paths and the set
    // matches them exactly.
    auto resolved = resolvedPath(pickedFile);
    std::lock_guard lock(grantsMutex_);
    readable_.insert(std::move(resolved));
}

void FileAccess::allowWriting(const std::filesystem::path& namedFile) {
    auto resolved = resolvedPath(namedFile);
    std::lock_guard lock(grantsMutex_);
    readable_.insert(resolved);
    writable_.insert(std::move(resolved));
}

bool FileAccess::granted(const std::set<std::filesystem::path>& grants, const std::filesystem::path& resolved) const {
    // Takes the mutex itself, so a caller must not hold it: one thread cannot lock a std::mutex
    // twice.
    std::lock_guard lock(grantsMutex_);
    return grants.contains(resolved);
}

bool FileAccess::savedThisRun(const std::filesystem::path& resolved) const { return granted(saved_, resolved); }

std::filesystem::path FileAccess::resolve(std::string_view path) const {
    if (path.empty()) {
        refuse(path, "no path given");
    }
    // System calls end a path at NUL, so the file opened could differ from the one checked.
    if (path.find('\0') != std::string_view::npos) {
        refuse(path, "the path contains a NUL character");
    }
    const std::filesystem::path given = pathFromUtf8(path);
    return resolvedPath(given.is_absolute() ? given : dataFolder_ / given);
}

bool FileAccess::insideDataFolder(const std::filesystem::path& resolved) const {
    // The data folder is resolved for the check too; if it is reached through a symlink, its
    // unresolved form would not match.
    return isWithin(resolved, resolvedPath(dataFolder_));
}

std::filesystem::path FileAccess::resolveForReading(std::string_view path) const {
    auto resolved = resolve(path);
    if (!insideDataFolder(resolved) && !granted(readable_, resolved)) {
        refuse(path, "it is outside the application data folder and was not picked in a dialog");
    }
    return resolved;
}

bool FileAccess::isProgramFile(const std::filesystem::path& resolved) const {
    const auto dataFolder = resolvedPath(dataFolder_);
    return std::any_of(programFiles.begin(), programFiles.end(),
                       [&](std::string_view own) { return isWithin(resolved, dataFolder / own); });
}

void FileAccess::refuseProgramFile(std::string_view path, const std::filesystem::path& resolved) const {
    if (isProgramFile(resolved)) refuse(path, "it is one of the program's own files");
}

std::filesystem::path FileAccess::resolveForWriting(std::string_view path) const {
    auto resolved = resolve(path);
    if (!insideDataFolder(resolved) && !granted(writable_, resolved)) {
        refuse(path, "it is outside the application data folder and was not named in a save dialog");
    }
    // Applies to granted paths as well: naming settings.json in a save dialog does not open it for
    // writing.
    refuseProgramFile(path, resolved);
    return resolved;
}

std::filesystem::path FileAccess::resolveForSaving(std::string_view path) const {
    auto resolved = resolve(path);
    if (!granted(writable_, resolved)) refuse(path, "it was not named in a save dialog");
    refuseProgramFile(path, resolved);
    return resolved;
}

std::string FileAccess::readBytes(std::string_view path, std::size_t maxBytes) const {
    return readFileBytes(resolveForReading(path), maxBytes);
}

std::filesystem::path FileAccess::writeBytes(std::string_view path, std::string_view bytes) {
    return write(resolveForWriting(path), bytes);
}

std::filesystem::path FileAccess::saveBytes(std::string_view path, std::string_view bytes) {
    return write(resolveForSaving(path), bytes);
}

std::filesystem::path FileAccess::write(const std::filesystem::path& resolved, std::string_view bytes) {
    // Outside the data folder a missing parent is not created.
    if (insideDataFolder(resolved)) {
        std::error_code error;
        std::filesystem::create_directories(resolved.parent_path(), error);
        if (error) {
            throw FileError(FileError::Kind::failed,
                            "Cannot create " + utf8FromPath(resolved.parent_path()) + ": " + error.message());
        }
    }
    // What a save of this document cut short earlier left beside it goes now.
    removeInterruptedWritesOf(resolved);
    writeFileAtomically(resolved, bytes);
    // Locked only now, so a slow write does not hold up a dialog's grant; a write that throws
    // records nothing.
    std::lock_guard lock(grantsMutex_);
    if (writable_.contains(resolved)) {
        saved_.insert(resolved);
    }
    return resolved;
}

}
