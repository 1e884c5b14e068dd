#include "app/platform/folder_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

FileRead readAt(int folderDescriptor, const char* name, std::string& buffer) {
    FileDescriptor file(::openat(folderDescriptor, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return {0, failure(errno)};
    if (buffer.size() < 64 * 1024) buffer.resize(64 * 1024);
    size_t used = 0;
    for (;;) {
        if (used == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t count = ::read(file.get(), buffer.data() + used, buffer.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return {0, failure(errno)};
        }
        if (count == 0) return {used, {}};
        used += static_cast<size_t>(count);
    }
}

}

FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer) {
    return readAt(AT_FDCWD, file.c_str(), buffer);
}

FileStatus regularFileStatus(const std::filesystem::path& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return failure(errno);
    if (!S_ISREG(status.st_mode)) return {FileStatus::Kind::notRegularFile, {}};
    return {};
}

FileStatus removeFile(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0) return failure(errno);
    return {};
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

FolderReader::~FolderReader() = default;

std::optional<std::string_view> FolderReader::nextRegularFile() {
    if (!status_.done()) return std::nullopt;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle_->directory);
        if (!entry) {
            if (errno != 0) status_ = failure(errno);
            return std::nullopt;
        }
        bool regularFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            regularFile = ::fstatat(::dirfd(handle_->directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(status.st_mode);
        }
        if (regularFile) return std::string_view(entry->d_name);
    }
}

FileRead FolderReader::read(std::string_view name, std::string& buffer) const {
    return readAt(::dirfd(handle_->directory), std::string(name).c_str(), buffer);
}

}
