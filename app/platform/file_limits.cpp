/*
 * Turns the status-returning file reader into one that throws, and words the refusals and size
 * limits that readers share. readFileBytes follows symbolic links and maps each failed status to a
 * FileError kind.
 */
#include "app/platform/file_limits.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"

namespace tessaline::app {

FileStatus notRegularFile() { return {FileStatus::Kind::notRegularFile, "not a regular file"}; }

FileStatus tooLarge(std::size_t maxBytes) {
    return {FileStatus::Kind::tooLarge, "it is larger than " + sizeText(maxBytes) + ", the most it may hold"};
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t megabyte = 1024 * 1024;
    // The largest unit that divides evenly is used, so no limit is rounded: 1572864 is not whole
    // megabytes and gives "1536 KB".
    if (bytes >= megabyte && bytes % megabyte == 0) return std::to_string(bytes / megabyte) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string readFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string bytes;
    const FileRead read = readRegularFile(file, bytes, maxBytes, Links::follow);
    if (!read.status.done()) {
        // Both notRegularFile and tooLarge become refused.
        const auto kind = read.status.kind == FileStatus::Kind::missing  ? FileError::Kind::missing
                          : read.status.kind == FileStatus::Kind::failed ? FileError::Kind::failed
                                                                         : FileError::Kind::refused;
        throw FileError(kind, "Cannot read " + utf8FromPath(file) + ": " + read.status.errorText);
    }
    // The reader leaves its buffer larger than the file, so the unused tail is cut off here.
    bytes.resize(read.size);
    return bytes;
}

}
