/*
 * Writes the built-in templates to a folder, one file per key. The keys come from the embedded
 * resource table rather than the form catalogue, and the bytes are then fetched through
 * findResource by a path rebuilt from the key. The folder is created after the table has proved to
 * hold templates; a failure partway leaves the files written before it.
 */
#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/resource_table.hpp"
#include "app/resources.hpp"
#include "cli/commands.hpp"
#include "cli/options.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tessaline::cli {

namespace {

constexpr std::string_view templateFolder = "/templates/";
constexpr std::string_view templateExtension = ".ott";

// The keys of the templates built into this program, read from the resource table, sorted.
std::vector<std::string> builtInTemplateKeys() {
    std::vector<std::string> keys;
    for (const app::ResourceSlot& slot : app::embeddedResources().slots) {
        const std::string_view path = slot.key;
        if (!path.starts_with(templateFolder) || !path.ends_with(templateExtension)) continue;
        // "/templates/recall_letter.ott" has 28 characters; less 11 for the folder and 4 for the
        // extension, 13 remain: "recall_letter". The subtraction cannot go below zero, since the
        // prefix ends in a slash and the suffix has none, so the two cannot overlap.
        const std::string_view key =
            path.substr(templateFolder.size(), path.size() - templateFolder.size() - templateExtension.size());
        // Empty names and paths in subfolders are passed over, so a key can serve directly as a
        // file name in the target folder.
        if (!key.empty() && key.find('/') == std::string_view::npos) keys.emplace_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}

int runExportTemplates(const std::vector<std::string>& arguments) {
    const Options options = parseOptions(arguments, {});
    if (options.positional.empty()) throw CommandError("missing DIR");
    if (options.positional.size() > 1) throw CommandError("unexpected argument " + options.positional[1]);
    const std::filesystem::path folder = app::pathFromUtf8(options.positional.front());

    const std::vector<std::string> keys = builtInTemplateKeys();
    if (keys.empty()) throw CommandError("this program has no built-in templates");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The second test catches a path that exists but is not a folder when no error was reported;
    // the message then has no system text to add.
    if (error || !std::filesystem::is_directory(folder))
        throw CommandError("cannot make the folder " + app::utf8FromPath(folder) +
                           (error ? ": " + error.message() : ": a file of that name exists"));
    for (const std::string& key : keys) {
        const std::optional<app::Resource> resource =
            app::findResource(std::string(templateFolder) + key + std::string(templateExtension));
        if (!resource) throw CommandError("the built-in template " + key + " cannot be read");
        app::writeFileAtomically(folder / (key + std::string(templateExtension)), resource->bytes);
    }
    return 0;
}

}
