#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::app {

// `count` random lowercase letters and digits, for names no file holds yet.
std::string randomLetters(std::size_t count);

// ".NAME.tmp-" and ten random letters or digits: the temporary file an atomic write of `name` uses
// beside it, so that removeInterruptedWrites knows what a cut-short write left.
std::filesystem::path temporaryFileName(const std::filesystem::path& name);

// The target name of a temporary file's name, or nothing when the name is no such file's.
std::optional<std::string_view> temporaryFileTarget(std::string_view name);

// Scratch folders are named "<prefix>-<process id>-" and this many random letters or digits.
inline constexpr std::size_t scratchRandomLength = 6;

// The process that made a scratch folder of `prefix` from the folder's name; nothing for another name.
std::optional<std::uint32_t> scratchFolderMaker(std::string_view name, std::string_view prefix);

}
