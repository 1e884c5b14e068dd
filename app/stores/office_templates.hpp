#pragma once

#include "app/stores/stores.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// The office's own template of a form, <data folder>/templates/<key>.ott. Throws
// std::invalid_argument("unknown template: " + key) for a key the catalogue lacks, so a key never
// leads outside that folder.
std::filesystem::path officeTemplateFile(const std::filesystem::path& dataFolder, std::string_view formKey);

// Far beyond a template with a letterhead's pictures; a larger file is refused before it is read.
inline constexpr std::size_t maxTemplateBytes = 50 * 1024 * 1024;

// The office template's bytes, or none when the office has none for this form.
std::optional<std::string> readOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey);

// What a document of the form is made from: the office's own template once it passes the check
// against the built-in one (forms::TemplateRefused otherwise), else the built-in template. A key
// outside the catalogue has no office template; the engine names it.
std::string templateForGeneration(const std::filesystem::path& dataFolder, std::string_view formKey,
                                  std::string builtInBytes);

// When the office's own template of the form was brought in (milliseconds since 1970), or none
// while the form uses its built-in template.
std::optional<int64_t> officeTemplateTime(const std::filesystem::path& dataFolder, std::string_view formKey);

// Checks the office's template against the built-in one and, when it passes, makes it the form's
// template (written atomically). Returns the check's findings; with any, nothing changes.
std::vector<std::string> bringInOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey,
                                               std::string_view builtInBytes, std::string_view officeBytes);

// Removes what interrupted writes left in the templates folder.
void removeInterruptedTemplateWrites(const std::filesystem::path& dataFolder);

// Removes the office's own template of the form, if any: the built-in one serves again.
void removeOfficeTemplate(const std::filesystem::path& dataFolder, std::string_view formKey);

// The same over any store of office templates.
std::string templateForGeneration(TemplateStore& store, std::string_view formKey, std::string builtInBytes);
std::vector<std::string> bringInOfficeTemplate(TemplateStore& store, std::string_view formKey,
                                               std::string_view builtInBytes, std::string_view officeBytes);

// The office templates of this computer's data folder.
class FolderTemplates : public TemplateStore {
public:
    explicit FolderTemplates(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}
    std::optional<std::string> read(std::string_view formKey) override;
    std::optional<int64_t> modified(std::string_view formKey) override;
    void write(std::string_view formKey, std::string_view bytes) override;
    void remove(std::string_view formKey) override;

private:
    std::filesystem::path dataFolder_;
};

}
