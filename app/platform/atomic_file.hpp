#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// A file operation that failed; `kind` tells a refused path from a missing file from a system error.
class FileError : public std::runtime_error {
public:
    enum class Kind { refused, missing, failed };
    FileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Replaces `file` with `bytes` so that a reader sees either the old file whole or the new one:
// an unnamed file in the same folder is written and flushed to disk, then given a name and
// renamed over `file`, and the folder is flushed. A new file gets its own name directly, so a
// kill at any moment leaves nothing; a replacement leaves at most a named temporary file if
// killed between naming and renaming. Where the file system cannot make unnamed files, a named
// temporary file is written instead. An existing file keeps its permissions. Throws FileError with
// the system's error text; on failure the old file is untouched and no temporary file stays.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

struct NamedBytes {
    std::string name;  // a file name in the folder
    std::string bytes;
};

// Writes several new files into `folder` as writeFileAtomically does, each whole or not at all, with
// one flush of the file system for all of them. The caller picks names no file holds yet; one that
// is taken meanwhile fails the write rather than being replaced.
void writeNewFilesAtomically(const std::filesystem::path& folder, const std::vector<NamedBytes>& files);

// Removes the temporary files writeFileAtomically left in `folder` when a write was cut short
// (".NAME.tmp-" and ten letters or digits), for the target names `isOurs` accepts. Only regular
// files go; what cannot be removed stays, as it only costs space.
void removeInterruptedWrites(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOurs);

// Removes what interrupted writes of `file` left beside it.
void removeInterruptedWritesOf(const std::filesystem::path& file);

// The most any file is read whole when its reader names no smaller limit.
inline constexpr std::size_t maxReadBytes = 256 * 1024 * 1024;

// The whole regular file (symbolic links followed) of at most `maxBytes`; FileError refused for a
// folder, device or pipe and for a larger file (naming the limit), missing or failed otherwise.
std::string readFileBytes(const std::filesystem::path& file, std::size_t maxBytes = maxReadBytes);

}
