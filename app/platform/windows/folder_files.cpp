/*
 * Reads, lists, identifies and deletes files through the Win32 API, reporting failures as status
 * values rather than exceptions of its own. Reads pass through readRegularFile, which checks type
 * and size by name and again on the open handle before readHandle fills the caller's buffer.
 * FolderReader hands out the names of regular files one by one, and its read() opens a name in the
 * same folder with links refused.
 */
#include "app/platform/folder_files.hpp"

#include "app/platform/file_limits.hpp"
#include "app/platform/path_text.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

#include <algorithm>

namespace tessaline::app {

namespace {

// Reparse points (symbolic links, junctions) are refused as the POSIX side refuses links.
bool isRegular(DWORD attributes, Links links) {
    const DWORD refused =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | (links == Links::refuse ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    return (attributes & refused) == 0;
}

// Windows splits 64-bit values into two halves: high 1 and low 0 give 4294967296.
std::uint64_t joined(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The extra byte leaves room after the expected content, so the read that meets the end of the
// file needs no growth. The buffer is not shrunk here, and bytes past the returned count are
// leftovers, so a caller can reuse one buffer but must go by the count.
FileRead readHandle(HANDLE file, std::string& buffer, std::size_t expected, std::size_t maxBytes) {
    if (buffer.size() < std::max<std::size_t>(expected + 1, 64 * 1024))
        buffer.resize(std::max<std::size_t>(expected + 1, 64 * 1024));
    std::size_t used = 0;
    // At the top of the loop `used` is at most maxBytes, so a full buffer can still grow. With
    // 65536 bytes full and a limit of 100000, it grows to min(131072, 100001) = 100001.
    for (;;) {
        // A file that grows while it is read stops one byte past the limit.
        if (used == buffer.size()) buffer.resize(std::min(buffer.size() * 2, maxBytes + 1));
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - used, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(file, buffer.data() + used, wanted, &count, nullptr))
            return {0, windowsFailure(::GetLastError())};
        // A successful read of zero bytes is the end of the file.
        if (count == 0) return {used, {}};
        used += count;
        if (used > maxBytes) return {0, tooLarge(maxBytes)};
    }
}

}

FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer, std::size_t maxBytes, Links links) {
    // Looked at before it is opened, so a folder is never opened; the open file is looked at again
    // in case the name changed in between, and a device or pipe is refused before it is read.
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &found))
        return {0, windowsFailure(::GetLastError())};
    if (!isRegular(found.dwFileAttributes, links)) return {0, notRegularFile()};
    if (joined(found.nFileSizeHigh, found.nFileSizeLow) > maxBytes) return {0, tooLarge(maxBytes)};
    // With links refused, the flag opens a link itself instead of its target, so the second
    // isRegular sees the reparse attribute of a link swapped in after the first look.
    const DWORD flags = links == Links::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    OwnedHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, flags, nullptr));
    if (!handle.valid()) return {0, windowsFailure(::GetLastError())};
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return {0, notRegularFile()};
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle.get(), &information)) return {0, windowsFailure(::GetLastError())};
    if (!isRegular(information.dwFileAttributes, links)) return {0, notRegularFile()};
    // Through a followed link this is the target's size; the look by name described the link
    // itself.
    const std::uint64_t size = joined(information.nFileSizeHigh, information.nFileSizeLow);
    if (size > maxBytes) return {0, tooLarge(maxBytes)};
    return readHandle(handle.get(), buffer, static_cast<std::size_t>(size), maxBytes);
}

FileStatus regularFileStatus(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return windowsFailure(::GetLastError());
    // The attributes are those of a link itself, not of its target, so a link is reported as not
    // regular.
    if (!isRegular(attributes, Links::refuse)) return notRegularFile();
    return {};
}

FileStatus removeFile(const std::filesystem::path& file) {
    if (!::DeleteFileW(file.c_str())) return windowsFailure(::GetLastError());
    return {};
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    // Opened for no access at all, folders too, so neither a sharing mode nor a lock stands in the way.
    OwnedHandle handle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &information)) return std::nullopt;
    // The volume and the index together name the file, so two paths to it, such as hard links,
    // compare equal. Links are followed, as the open does not ask for the reparse point.
    return FileIdentity{information.dwVolumeSerialNumber,
                        joined(information.nFileIndexHigh, information.nFileIndexLow)};
}

bool isSymbolicLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a link. Junctions count too.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The search handle and its current entry. Opening a search already yields the first entry, so
// `pending` keeps that one from being skipped by the next FindNextFileW.
struct FolderReader::Handle {
    std::filesystem::path folder;
    HANDLE search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found{};
    bool pending = false;  // `found` holds an entry not handed out yet
    std::string name;
    ~Handle() {
        if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    }
};

FolderReader::FolderReader(const std::filesystem::path& folder) : handle_(std::make_unique<Handle>()) {
    handle_->folder = folder;
    handle_->search = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &handle_->found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle_->search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Nothing matching is an empty folder, not a failure: the status stays clean and
        // nextRegularFile returns nothing.
        if (error != ERROR_FILE_NOT_FOUND) status_ = windowsFailure(error);
    } else {
        handle_->pending = true;
    }
}

// Defined here because unique_ptr needs the complete Handle to delete it.
FolderReader::~FolderReader() = default;

std::optional<std::string_view> FolderReader::nextRegularFile() {
    if (!status_.done() || handle_->search == INVALID_HANDLE_VALUE) return std::nullopt;
    for (;;) {
        if (!handle_->pending && !::FindNextFileW(handle_->search, &handle_->found)) {
            const DWORD error = ::GetLastError();
            // The end and a failure both return nothing; only the status tells them apart.
            if (error != ERROR_NO_MORE_FILES) status_ = windowsFailure(error);
            return std::nullopt;
        }
        handle_->pending = false;
        if (isRegular(handle_->found.dwFileAttributes, Links::refuse)) {
            handle_->name = utf8FromPath(std::filesystem::path(handle_->found.cFileName));
            // The view points into the handle's `name`, which the next call overwrites, so a
            // caller that keeps it must copy it.
            return std::string_view(handle_->name);
        }
    }
}

FileRead FolderReader::read(std::string_view name, std::string& buffer, std::size_t maxBytes) const {
    return readRegularFile(handle_->folder / pathFromUtf8(name), buffer, maxBytes, Links::refuse);
}

}
