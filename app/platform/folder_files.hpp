#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::app {

// What a file operation found, with the system's own words when it failed.
struct FileStatus {
    enum class Kind { done, missing, notRegularFile, failed };
    Kind kind = Kind::done;
    std::string errorText;

    bool done() const { return kind == Kind::done; }
};

// A whole file read into a caller's buffer, whose memory is reused from call to call.
struct FileRead {
    std::size_t size = 0;
    FileStatus status;
};

// Reads a whole regular file, never through a symbolic link.
FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer);

// Whether `path` (not followed if a link) is missing, a regular file, something else, or unreadable.
FileStatus regularFileStatus(const std::filesystem::path& path);

FileStatus removeFile(const std::filesystem::path& file);

bool isSymbolicLink(const std::filesystem::path& path);

// The regular files of one folder, listed and read relative to the folder that was opened.
class FolderReader {
public:
    explicit FolderReader(const std::filesystem::path& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Why the folder could not be opened or listed; empty while all is well.
    const FileStatus& status() const { return status_; }

    // The next regular file's name (links and folders skipped), valid until the next call;
    // nothing at the end of the folder or once listing failed.
    std::optional<std::string_view> nextRegularFile();

    // Reads a file of the folder by name, never through a symbolic link.
    FileRead read(std::string_view name, std::string& buffer) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    FileStatus status_;
};

}
