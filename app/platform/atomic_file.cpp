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

// The file being written: unnamed until it is whole where the file system allows, then named.
// Closes the descriptor and removes a temporary name that never became the file's own.
struct TemporaryFile {
    std::filesystem::path path;  // its temporary name, once it has one
    int descriptor = -1;
    bool unnamed = false;
    bool placed = false;

    ~TemporaryFile() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        if (!placed && !path.empty()) {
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

// A file in `folder` that has no name until it is whole; false where the file system cannot make one.
bool openUnnamed(TemporaryFile& temporary, const std::filesystem::path& folder) {
    temporary.descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    temporary.unnamed = temporary.descriptor >= 0;
    return temporary.unnamed;
}

// A new temporary file beside `file`, named so that removeInterruptedWrites knows it.
void openNamed(TemporaryFile& temporary, const std::filesystem::path& folder, const std::filesystem::path& file) {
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

void openTemporary(TemporaryFile& temporary, const std::filesystem::path& folder, const std::filesystem::path& file) {
    if (!openUnnamed(temporary, folder)) openNamed(temporary, folder, file);
}

// Gives the unnamed file the name `name`; the system's error number when it cannot (EEXIST: taken).
int linkUnnamed(int descriptor, const std::filesystem::path& name) {
    if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Linking a descriptor itself needs a privilege; its entry under /proc does not.
    const std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

// Gives the whole file the name `file`, replacing a file of that name.
void placeOver(TemporaryFile& temporary, const std::filesystem::path& folder, const std::filesystem::path& file) {
    if (temporary.unnamed) {
        int error = linkUnnamed(temporary.descriptor, file);
        if (error == 0) {
            temporary.placed = true;
            return;
        }
        // Only a rename replaces a file, and only a named file can be renamed.
        for (int attempt = 0; error == EEXIST && attempt < 10; ++attempt) {
            temporary.path = folder / temporaryFileName(file.filename());
            error = linkUnnamed(temporary.descriptor, temporary.path);
        }
        if (error != 0) {
            temporary.path.clear();
            fail("Cannot write", file, error);
        }
    }
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) {
        fail("Cannot write", file, errno);
    }
    temporary.placed = true;
}

// Gives the whole file the name `file`, which no file may hold.
void placeNew(TemporaryFile& temporary, const std::filesystem::path& file) {
    if (temporary.unnamed) {
        if (int error = linkUnnamed(temporary.descriptor, file); error != 0) fail("Cannot write", file, error);
    } else if (::rename(temporary.path.c_str(), file.c_str()) != 0) {
        fail("Cannot write", file, errno);
    }
    temporary.placed = true;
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
    if (!temporary.unnamed) closeTemporary(temporary, file);
    placeOver(temporary, folder, file);

    // The new name is only durable once the folder's entry is on disk.
    flushFolder(folder);
}

void writeNewFilesAtomically(const std::filesystem::path& folder, const std::vector<NamedBytes>& files) {
    std::vector<TemporaryFile> temporaries(files.size());
    for (size_t index = 0; index < files.size(); ++index) {
        const auto file = folder / files[index].name;
        openTemporary(temporaries[index], folder, file);
        writeAll(temporaries[index].descriptor, files[index].bytes, file);
        if (!temporaries[index].unnamed) closeTemporary(temporaries[index], file);
    }
    // One flush of the file system instead of one per file: that is what makes many small files slow.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0 || ::syncfs(folderDescriptor) != 0) {
        int error = errno;
        if (folderDescriptor >= 0) ::close(folderDescriptor);
        fail("Cannot write in", folder, error);
    }
    ::close(folderDescriptor);
    for (size_t index = 0; index < files.size(); ++index) placeNew(temporaries[index], folder / files[index].name);
    flushFolder(folder);
}

}
