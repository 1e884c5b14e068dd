#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::cli {

// A file a command reads, with the option that named it.
struct NamedInput {
    std::string option;
    std::filesystem::path path;
};

// Throws CommandError when `output` is the same file as one of `inputs`, whatever paths name them
// (links, "..", another spelling): a command never writes over what it reads.
void refuseOverwritingInputs(const std::filesystem::path& output, std::string_view outputOption,
                             const std::vector<NamedInput>& inputs);

// Whether two paths name the same folder; either may not exist yet.
bool sameFolder(const std::filesystem::path& first, const std::filesystem::path& second);

}
