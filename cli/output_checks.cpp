/*
 * Compares files and folders by their identity on disk instead of their spelling, so that commands
 * can tell when an output would land on an input or beside other output.
 */
#include "cli/output_checks.hpp"

#include "app/platform/folder_files.hpp"
#include "app/platform/path_text.hpp"
#include "cli/commands.hpp"

#include <system_error>

namespace tessaline::cli {

void refuseOverwritingInputs(const std::filesystem::path& output, std::string_view outputOption,
                             const std::vector<NamedInput>& inputs) {
    const auto written = app::fileIdentity(output);
    // An output without an identity, such as a file not made yet, cannot be one of the inputs.
    if (!written) return;
    for (const NamedInput& input : inputs)
        if (app::fileIdentity(input.path) == written)
            throw CommandError("--" + std::string(outputOption) + " " + app::utf8FromPath(output) + " is the file --" +
                               input.option + " reads; name another file");
}

bool sameFolder(const std::filesystem::path& first, const std::filesystem::path& second) {
    // An empty path stands for the current folder: parent_path() of a bare name like "all.odt" is
    // empty.
    const auto firstFolder = app::fileIdentity(first.empty() ? "." : first);
    if (firstFolder) return firstFolder == app::fileIdentity(second.empty() ? "." : second);
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(first), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(second), error);
}

}
