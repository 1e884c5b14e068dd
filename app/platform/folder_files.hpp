#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::app {

// What a file operation found, with the system's own words (or the limit it passed) when it failed.
struct FileStatus {
    enum class Kind { done, missing, notRegularFile, tooLarge, failed };
    Kind kind = Kind::done;
    std::string errorText;

    bool done() const { return kind == Kind::done; }
};

// A whole file read into a caller's buffer, whose memory is reused from call to call.
struct FileRead {
    std::size_t size = 0;
    FileStatus status;
};

enum class Links { refuse, follow };

// Reads a whole regular file of at most `maxBytes`, by default never through a symbolic link. A
// folder, device or pipe is refused without reading from it or waiting for a writer; a larger file
// is refused before any of it is read.
FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer, std::size_t maxBytes,
                         Links links = Links::refuse);

// "20 MB", "512 KB": a limit as messages name it.
std::string sizeText(std::size_t bytes);

// Whether `path` (not followed if a link) is missing, a regular file, something else, or unreadable.
FileStatus regularFileStatus(const std::filesystem::path& path);

FileStatus removeFile(const std::filesystem::path& file);

// Which file a path leads to (symbolic links followed): two paths name the same file exactly when
// their identities are equal, whatever their text.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, or none when nothing is there.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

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

    // Reads a file of the folder by name as readRegularFile does.
    FileRead read(std::string_view name, std::string& buffer, std::size_t maxBytes) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    FileStatus status_;
};

}
