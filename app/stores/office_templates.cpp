#include "app/stores/office_templates.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "forms/catalogue.hpp"
#include "forms/template_check.hpp"

#include <chrono>
#include <stdexcept>
#include <system_error>

namespace tessaline::app {

std::filesystem::path officeTemplateFile(const std::filesystem::path& dataFolder, std::string_view formKey) {
    if (!forms::findCatalogueEntry(formKey)) throw std::invalid_argument("unknown template: " + std::string(formKey));
    return dataFolder / "templates" / (std::string(formKey) + ".ott");
}

std::optional<std::string> readOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder, formKey);
    std::string bytes;
    const FileRead read = readRegularFile(file, bytes);
    if (read.status.kind == FileStatus::Kind::missing) return std::nullopt;
    if (!read.status.done())
        throw FileError(FileError::Kind::failed,
                        "cannot read the office template " + utf8FromPath(file) + ": " + read.status.errorText);
    bytes.resize(read.size);
    return bytes;
}

std::string templateForGeneration(const std::filesystem::path& dataFolder, std::string_view formKey,
                                  std::string builtInBytes) {
    if (!forms::findCatalogueEntry(formKey)) return builtInBytes;
    std::optional<std::string> office = readOfficeTemplate(dataFolder, formKey);
    if (!office) return builtInBytes;
    forms::requireUsableTemplate(formKey, builtInBytes, *office);
    return std::move(*office);
}

std::optional<int64_t> officeTemplateTime(const std::filesystem::path& dataFolder, std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder, formKey);
    if (!regularFileStatus(file).done()) return std::nullopt;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count();
}

std::vector<std::string> bringInOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey,
                                               std::string_view builtInBytes, std::string_view officeBytes) {
    const std::filesystem::path file = officeTemplateFile(dataFolder, formKey);
    std::vector<std::string> findings = forms::checkOfficeTemplate(formKey, builtInBytes, officeBytes);
    if (!findings.empty()) return findings;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw FileError(FileError::Kind::failed,
                        "cannot make the folder " + utf8FromPath(file.parent_path()) + ": " + error.message());
    writeFileAtomically(file, officeBytes);
    return findings;
}

void removeOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder, formKey);
    const FileStatus removed = removeFile(file);
    if (!removed.done() && removed.kind != FileStatus::Kind::missing)
        throw FileError(FileError::Kind::failed,
                        "cannot remove the office template " + utf8FromPath(file) + ": " + removed.errorText);
}

}
