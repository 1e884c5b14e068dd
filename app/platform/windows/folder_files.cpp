#include "app/platform/folder_files.hpp"

#include "app/platform/path_text.hpp"
#include "app/platform/windows/system_error.hpp"

#include <windows.h>

namespace tessaline::app {

namespace {

// Reparse points (symbolic links, junctions) are refused as the POSIX side refuses links.
bool isRegular(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}

FileRead readRegularFile(const std::filesystem::path& file, std::string& buffer) {
    OwnedHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) return {0, windowsFailure(::GetLastError())};
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle.get(), &information)) return {0, windowsFailure(::GetLastError())};
    if (!isRegular(information.dwFileAttributes)) return {0, {FileStatus::Kind::notRegularFile, {}}};
    return readHandle(handle.get(), buffer);
}

FileStatus regularFileStatus(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return windowsFailure(::GetLastError());
    if (!isRegular(attributes)) return {FileStatus::Kind::notRegularFile, {}};
    return {};
}

FileStatus removeFile(const std::filesystem::path& file) {
    if (!::DeleteFileW(file.c_str())) return windowsFailure(::GetLastError());
    return {};
}

bool isSymbolicLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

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
        if (error != ERROR_FILE_NOT_FOUND) status_ = windowsFailure(error);
    } else {
        handle_->pending = true;
    }
}

FolderReader::~FolderReader() = default;

std::optional<std::string_view> FolderReader::nextRegularFile() {
    if (!status_.done() || handle_->search == INVALID_HANDLE_VALUE) return std::nullopt;
    for (;;) {
        if (!handle_->pending && !::FindNextFileW(handle_->search, &handle_->found)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_NO_MORE_FILES) status_ = windowsFailure(error);
            return std::nullopt;
        }
        handle_->pending = false;
        if (isRegular(handle_->found.dwFileAttributes)) {
            handle_->name = utf8FromPath(std::filesystem::path(handle_->found.cFileName));
            return std::string_view(handle_->name);
        }
    }
}

FileRead FolderReader::read(std::string_view name, std::string& buffer) const {
    return readRegularFile(handle_->folder / pathFromUtf8(name), buffer);
}

}
