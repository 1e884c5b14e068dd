/*
 * Reads, inspects, removes and lists files through POSIX calls, reporting failures as FileStatus
 * values instead of throwing its own errors. Single-file reads and FolderReader reads both end in
 * readAt, which differs just in the folder descriptor that names are resolved against.
 * FolderReader keeps one directory stream open for listing and reading, so its reads stay in the
 * opened folder even if that folder is renamed. Its status must be checked after construction, and
 * again once listing ends.
 */
#include "app/platform/folder_files.hpp"

#include "app/platform/file_limits.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace tessaline::app {

namespace {

FileStatus failure(int error) {
    FileStatus status;
    // O_NOFOLLOW reports a symbolic link as a loop.
    status.kind = error == ENOENT  ? FileStatus::Kind::missing
                  : error == ELOOP ? FileStatus::Kind::notRegularFile
                                   : FileStatus::Kind::failed;
    status.errorText = std::system_category().message(error);
    return status;
}

// Owns one descriptor and closes it on every return path of readAt; copying is deleted because two
// owners would close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// What `status` says against reading it as a regular file of at most `maxBytes`.
FileStatus readable(const struct stat& status, std::size_t maxBytes) {
    if (!S_ISREG(status.st_mode)) return notRegularFile();
    // A size equal to maxBytes is still accepted.
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) return tooLarge(maxBytes);
    return {};
}

// Fills `buffer` from its start and returns how many bytes are valid; the buffer is never shrunk,
// so bytes past that size are leftovers.
FileRead readAt(int folderDescriptor, const char* name, std::string& buffer, std::size_t maxBytes, Links links) {
    const int noFollow = links == Links::refuse ? O_NOFOLLOW : 0;
    // Looked at before it is opened, so a device is never opened; a pipe opened without waiting
    // for a writer, and the open file looked at again in case the name changed in between.
    struct stat status;
    if (::fstatat(folderDescriptor, name, &status, links == Links::refuse ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return {0, failure(errno)};
    if (S_ISLNK(status.st_mode)) return {0, notRegularFile()};
    if (FileStatus refused = readable(status, maxBytes); !refused.done()) return {0, refused};
    FileDescriptor file(::openat(folderDescriptor, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
    if (file.get() < 0) return {0, failure(errno)};
    if (::fstat(file.get(), &status) != 0) return {0, failure(errno)};
    // This second check covers the file actually opened, and its size, not the earlier one, sets
    // the buffer.
    if (FileStatus refused = readable(status, maxBytes); !refused.done()) return {0, refused};
    const std::size_t expected = static_cast<std::size_t>(status.st_size);
    // The spare byte leaves room for the final read that returns 0, so a file that keeps its size
    // needs no growth. A 100000-byte file needs 100001 bytes; small files share the 64 KB minimum.
    if (buffer.size() < std::max<std::size_t>(expected + 1, 64 * 1024))
        buffer.resize(std::max<std::size_t>(expected + 1, 64 * 1024));
    size_t used = 0;
    for (;;) {
        // A file that grows while it is read stops one byte past the limit.
        if (used == buffer.size()) buffer.resize(std::min(buffer.size() * 2, maxBytes + 1));
        const ssize_t count = ::read(file.get(), buffer.data() + used, buffer.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return {0, failure(errno)};
        }
        if (count == 0) return {used, {}};
        used += static_cast<size_t>(count);
        // Needed even after the size checks, since the file may have grown since fstat.
        if (used > maxBytes) return {0, tooLarge(maxBytes)};
    }
}

}

FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer, std::size_t maxBytes, Links links) {
    return readAt(AT_FDCWD, file.c_str(), buffer, maxBytes, links);
}

FileStatus regularFileStatus(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return failure(errno);
    if (!S_ISREG(status.st_mode)) return notRegularFile();
    return {};
}

FileStatus removeFile(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0) return failure(errno);
    return {};
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat status;
    // Any stat failure gives none, including a dangling link or a folder that may not be searched.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool isSymbolicLink(const std::filesystem::path& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

struct FolderReader::Handle {
    DIR* directory = nullptr;
    ~Handle() {
        if (directory) ::closedir(directory);
    }
};

FolderReader::FolderReader(const std::filesystem::path& folder) : handle_(std::make_unique<Handle>()) {
    handle_->directory = ::opendir(folder.c_str());
    if (!handle_->directory) status_ = failure(errno);
}

// Defined here because unique_ptr can destroy Handle only where its type is complete.
FolderReader::~FolderReader() = default;

std::optional<std::string_view> FolderReader::nextRegularFile() {
    if (!status_.done()) return std::nullopt;
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno first tells the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(handle_->directory);
        if (!entry) {
            if (errno != 0) status_ = failure(errno);
            return std::nullopt;
        }
        bool regularFile = entry->d_type == DT_REG;
        // Some file systems do not report entry types, so the entry itself is examined, without
        // following a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            regularFile = ::fstatat(::dirfd(handle_->directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(status.st_mode);
        }
        // The view points into readdir's own entry, which the next call may overwrite.
        if (regularFile) return std::string_view(entry->d_name);
    }
}

FileRead FolderReader::read(std::string_view name, std::string& buffer, std::size_t maxBytes) const {
    // The copy supplies the terminating null that a string_view may lack.
    return readAt(::dirfd(handle_->directory), std::string(name).c_str(), buffer, maxBytes, Links::refuse);
}

}
