#pragma once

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
// a temporary file in the same folder is written, flushed to disk and renamed over `file`, then
// the folder is flushed. An existing file keeps its permissions. Throws FileError with the
// system's error text; on failure the old file is untouched and no temporary file stays.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

struct NamedBytes {
    std::string name;  // a file name in the folder
    std::string bytes;
};

// Writes several files into `folder` as writeFileAtomically does, each whole or not at all, with one
// flush of the file system for all of them. The caller picks names no file holds yet.
void writeNewFilesAtomically(const std::filesystem::path& folder, const std::vector<NamedBytes>& files);

// Removes the temporary files writeFileAtomically left in `folder` when a write was cut short
// (".NAME.tmp-" and ten letters or digits), for the target names `isOurs` accepts. Only regular
// files go; what cannot be removed stays, as it only costs space.
void removeInterruptedWrites(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOurs);

// The whole file; FileError (missing / failed) with the system's error text.
std::string readFileBytes(const std::filesystem::path& file);

}
