/*
 * Keeps office templates as one file per form in the templates folder and decides which template a
 * document is made from. Functions such as readOfficeTemplate build a short-lived FolderTemplates
 * and pass the work on, so the rules for checking a template live once, in the versions taking a
 * TemplateStore. An office template is checked against the built-in one both when it is brought in
 * and when it is used. Reading and removing accept a missing file but throw on other failures.
 */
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

namespace {

constexpr std::string_view templatesFolder = "templates";
constexpr std::string_view templateExtension = ".ott";

}

std::filesystem::path officeTemplateFile(const std::filesystem::path& dataFolder, std::string_view formKey) {
    if (!forms::findCatalogueEntry(formKey)) throw std::invalid_argument("unknown template: " + std::string(formKey));
    return dataFolder / templatesFolder / (std::string(formKey) + std::string(templateExtension));
}

std::optional<std::string> readOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey) {
    return FolderTemplates(dataFolder).read(formKey);
}

std::string templateForGeneration(const std::filesystem::path& dataFolder, std::string_view formKey,
                                  std::string builtInBytes) {
    FolderTemplates store(dataFolder);
    return templateForGeneration(store, formKey, std::move(builtInBytes));
}

std::string templateForGeneration(TemplateStore& store, std::string_view formKey, std::string builtInBytes) {
    // Asked before the store, whose read may throw for an unknown key, as FolderTemplates does.
    if (!forms::findCatalogueEntry(formKey)) return builtInBytes;
    std::optional<std::string> office = store.read(formKey);
    if (!office) return builtInBytes;
    // Checked at each use, since the stored template may have changed after it was brought in; a
    // refusal throws and does not fall back to the built-in one.
    forms::requireUsableTemplate(formKey, builtInBytes, *office);
    // The text sits inside the optional, so a plain return would copy it.
    return std::move(*office);
}

std::optional<int64_t> officeTemplateTime(const std::filesystem::path& dataFolder, std::string_view formKey) {
    return FolderTemplates(dataFolder).modified(formKey);
}

std::vector<std::string> bringInOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey,
                                               std::string_view builtInBytes, std::string_view officeBytes) {
    FolderTemplates store(dataFolder);
    return bringInOfficeTemplate(store, formKey, builtInBytes, officeBytes);
}

std::vector<std::string> bringInOfficeTemplate(TemplateStore& store, std::string_view formKey,
                                               std::string_view builtInBytes, std::string_view officeBytes) {
    // Refused up front, so neither the check nor the store is given an unknown key.
    if (!forms::findCatalogueEntry(formKey)) throw std::invalid_argument("unknown template: " + std::string(formKey));
    std::vector<std::string> findings = forms::checkOfficeTemplate(formKey, builtInBytes, officeBytes);
    if (findings.empty()) store.write(formKey, officeBytes);
    return findings;
}

void removeOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey) {
    FolderTemplates(dataFolder).remove(formKey);
}

std::optional<std::string> FolderTemplates::read(std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder_, formKey);
    std::string bytes;
    const FileRead read = readRegularFile(file, bytes, maxTemplateBytes);
    // A missing file is the ordinary case of a form without an office template. Other failures
    // must throw, or documents would quietly be made from the built-in template.
    if (read.status.kind == FileStatus::Kind::missing) return std::nullopt;
    if (!read.status.done())
        throw FileError(FileError::Kind::failed,
                        "cannot read the office template " + utf8FromPath(file) + ": " + read.status.errorText);
    // Just the first read.size bytes are the file's.
    bytes.resize(read.size);
    return bytes;
}

std::optional<int64_t> FolderTemplates::modified(std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder_, formKey);
    // Unlike in read, a file that cannot be looked at answers none here; an unknown key still
    // throws.
    if (!regularFileStatus(file).done()) return std::nullopt;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    // file_clock may count from another epoch than 1970, so the time is converted to the system
    // clock before milliseconds are taken.
    const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count();
}

void FolderTemplates::write(std::string_view formKey, std::string_view bytes) {
    const std::filesystem::path file = officeTemplateFile(dataFolder_, formKey);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw FileError(FileError::Kind::failed,
                        "cannot make the folder " + utf8FromPath(file.parent_path()) + ": " + error.message());
    writeFileAtomically(file, bytes);
}

void removeInterruptedTemplateWrites(const std::filesystem::path& dataFolder) {
    removeInterruptedWrites(dataFolder / templatesFolder,
                            [](std::string_view target) { return target.ends_with(templateExtension); });
}

void FolderTemplates::remove(std::string_view formKey) {
    const std::filesystem::path file = officeTemplateFile(dataFolder_, formKey);
    const FileStatus removed = removeFile(file);
    // A file already gone is the wanted result, so removing twice is no error.
    if (!removed.done() && removed.kind != FileStatus::Kind::missing)
        throw FileError(FileError::Kind::failed,
                        "cannot remove the office template " + utf8FromPath(file) + ": " + removed.errorText);
}

}
