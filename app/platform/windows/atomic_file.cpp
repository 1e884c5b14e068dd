/*
 * Writes bytes to a temporary file in the target's own folder, flushes and closes it, then renames
 * it over the target, so a reader finds the old content or the new, not a half-written file. Each
 * step throws on failure, and the TemporaryFile destructor then clears up. The order matters: the
 * flush comes before the move, and the handle, opened without sharing, must be closed before the
 * file can be moved.
 */
#include "app/platform/atomic_file.hpp"

#include "app/platform/path_text.hpp"
#include "app/platform/temporary_names.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

#include <algorithm>

namespace tessaline::app {

namespace {

// Closes the handle and removes the temporary file unless the move took it.
struct TemporaryFile {
    std::filesystem::path path;
    OwnedHandle handle;
    bool moved = false;

    ~TemporaryFile() {
        // The file was opened without sharing, so deleting it would fail while this handle is
        // open.
        handle.reset();
        if (!moved && !path.empty()) ::DeleteFileW(path.c_str());
    }
};

void openTemporary(TemporaryFile& temporary, const std::filesystem::path& folder, const std::filesystem::path& file) {
    // CREATE_NEW fails on a taken name, and each round draws a new one; after eleven attempts, 0
    // to 10, the error is thrown.
    for (int attempt = 0; !temporary.handle.valid(); ++attempt) {
        temporary.path = folder / temporaryFileName(file.filename());
        temporary.handle.reset(::CreateFileW(temporary.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = ::GetLastError();
        if (!temporary.handle.valid() && (error != ERROR_FILE_EXISTS || attempt == 10)) {
            // Cleared so that the destructor does not delete a file this object did not create.
            temporary.path.clear();
            throwWindowsError("Cannot write", file, error);
        }
    }
}

// Writes the bytes and flushes them to the disk before the file is closed.
void writeAndClose(TemporaryFile& temporary, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes pieces of 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(temporary.handle.get(), bytes.data(), chunk, &written, nullptr))
            throwWindowsError("Cannot write", file, ::GetLastError());
        bytes.remove_prefix(written);
    }
    if (!::FlushFileBuffers(temporary.handle.get())) throwWindowsError("Cannot write", file, ::GetLastError());
    // Released first, so the destructor cannot close the handle a second time when this throws.
    if (!::CloseHandle(temporary.handle.release())) throwWindowsError("Cannot write", file, ::GetLastError());
}

// Write-through: the move is on the disk when the call returns. Without `replace` a file that
// took the name meanwhile fails the move.
void moveIntoPlace(TemporaryFile& temporary, const std::filesystem::path& file, bool replace) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temporary.path.c_str(), file.c_str(), flags))
        throwWindowsError("Cannot write", file, ::GetLastError());
    temporary.moved = true;
}

}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    auto folder = file.parent_path();
    if (folder.empty()) folder = ".";
    TemporaryFile temporary;
    openTemporary(temporary, folder, file);
    writeAndClose(temporary, bytes, file);
    moveIntoPlace(temporary, file, true);
}

void writeNewFilesAtomically(const std::filesystem::path& folder, const std::vector<NamedBytes>& files) {
    std::vector<TemporaryFile> temporaries(files.size());
    for (std::size_t index = 0; index < files.size(); ++index) {
        const auto file = folder / pathFromUtf8(files[index].name);
        openTemporary(temporaries[index], folder, file);
        writeAndClose(temporaries[index], files[index].bytes, file);
    }
    // Moves begin only once all the files are written and closed, so a failed write leaves none of
    // the target names behind.
    for (std::size_t index = 0; index < files.size(); ++index)
        moveIntoPlace(temporaries[index], folder / pathFromUtf8(files[index].name), false);
}

}
