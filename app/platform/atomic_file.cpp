#include "app/platform/atomic_file.hpp"

#include "app/platform/temporary_names.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace tessaline::app {

namespace {

std::string systemText(int error) { return std::strerror(error); }

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
    auto kind = error == ENOENT ? FileError::Kind::missing : FileError::Kind::failed;
    throw FileError(kind, what + " " + file.string() + ": " + systemText(error));
}

// Closes the descriptor and removes the temporary file unless the rename took it.
struct TemporaryFile {
    std::filesystem::path path;
    int descriptor = -1;
    bool renamed = false;

    ~TemporaryFile() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        if (!renamed && !path.empty()) {
            ::unlink(path.c_str());
        }
    }
};

void writeAll(int descriptor, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot write", file, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// A new temporary file beside `file`, named so that removeInterruptedWrites knows it.
void openTemporary(TemporaryFile& temporary, const std::filesystem::path& folder, const std::filesystem::path& file) {
    for (int attempt = 0; temporary.descriptor < 0; ++attempt) {
        temporary.path = folder / temporaryFileName(file.filename());
        temporary.descriptor = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.descriptor < 0 && (errno != EEXIST || attempt == 10)) {
            int error = errno;
            temporary.path.clear();
            fail("Cannot write", file, error);
        }
    }
}

void closeTemporary(TemporaryFile& temporary, const std::filesystem::path& file) {
    int descriptor = temporary.descriptor;
    temporary.descriptor = -1;
    if (::close(descriptor) != 0) {
        fail("Cannot write", file, errno);
    }
}

void flushFolder(const std::filesystem::path& folder) {
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    auto folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    struct stat existing {};
    bool keepMode = ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    TemporaryFile temporary;
    openTemporary(temporary, folder, file);
    if (keepMode && ::fchmod(temporary.descriptor, existing.st_mode & 07777) != 0) {
        fail("Cannot write", file, errno);
    }
    writeAll(temporary.descriptor, bytes, file);
    if (::fsync(temporary.descriptor) != 0) {
        fail("Cannot write", file, errno);
    }
    closeTemporary(temporary, file);
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) {
        fail("Cannot write", file, errno);
    }
    temporary.renamed = true;

    // The rename is only durable once the folder's entry is on disk.
    flushFolder(folder);
}

void writeNewFilesAtomically(const std::filesystem::path& folder, const std::vector<NamedBytes>& files) {
    std::vector<TemporaryFile> temporaries(files.size());
    for (size_t index = 0; index < files.size(); ++index) {
        const auto file = folder / files[index].name;
        openTemporary(temporaries[index], folder, file);
        writeAll(temporaries[index].descriptor, files[index].bytes, file);
        closeTemporary(temporaries[index], file);
    }
    // One flush of the file system instead of one per file: that is what makes many small files slow.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0 || ::syncfs(folderDescriptor) != 0) {
        int error = errno;
        if (folderDescriptor >= 0) ::close(folderDescriptor);
        fail("Cannot write in", folder, error);
    }
    ::close(folderDescriptor);
    for (size_t index = 0; index < files.size(); ++index) {
        const auto file = folder / files[index].name;
        if (::rename(temporaries[index].path.c_str(), file.c_str()) != 0) {
            fail("Cannot write", file, errno);
        }
        temporaries[index].renamed = true;
    }
    flushFolder(folder);
}

std::string readFileBytes(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        fail("Cannot read", file, errno);
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            ::close(descriptor);
            fail("Cannot read", file, error);
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(descriptor);
    return bytes;
}

}
