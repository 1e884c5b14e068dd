/*
 * Builds and parses the names that mark temporary files and scratch folders, so that leftovers can
 * be recognised by name alone. An interrupted write is found by stripping the leading dot, marker
 * and random suffix, then asking the caller whether the remaining target is its own. Parsing must
 * stay in step with the naming, or leftovers would no longer be matched.
 */
#include "app/platform/temporary_names.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"

#include <charconv>
#include <random>
#include <string>

namespace tessaline::app {

namespace {

constexpr std::string_view temporaryMarker = ".tmp-";
constexpr size_t suffixLength = 10;

bool isSuffixCharacter(char character) {
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z');
}

}

std::string randomLetters(std::size_t count) {
    // One generator per thread, seeded on first use, so concurrent callers need no lock.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string letters;
    for (size_t index = 0; index < count; ++index) {
        letters += digits[generator() % 36];
    }
    return letters;
}

std::filesystem::path temporaryFileName(const std::filesystem::path& name) {
    return pathFromUtf8("." + utf8FromPath(name) + std::string(temporaryMarker) + randomLetters(suffixLength));
}

std::optional<std::string_view> temporaryFileTarget(std::string_view name) {
    // The shortest match is 1 + 5 + 10 + 1 = 17 characters: ".a.tmp-0123456789" gives the target
    // "a".
    if (name.size() < 1 + temporaryMarker.size() + suffixLength + 1 || name.front() != '.') return std::nullopt;
    const std::string_view suffix = name.substr(name.size() - suffixLength);
    const std::string_view marked = name.substr(0, name.size() - suffixLength);
    if (!marked.ends_with(temporaryMarker)) return std::nullopt;
    for (char character : suffix)
        if (!isSuffixCharacter(character)) return std::nullopt;
    // The result is a view into `name`, valid only as long as the caller's text.
    return marked.substr(1, marked.size() - 1 - temporaryMarker.size());
}

void removeInterruptedWrites(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOurs) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = utf8FromPath(entry->path().filename());
        const auto target = temporaryFileTarget(name);
        if (!target || target->empty() || !isOurs(*target)) continue;
        std::error_code typeError;
        // is_regular_file follows links, so the link test is needed to leave links alone.
        if (entry->is_regular_file(typeError) && !entry->is_symlink(typeError))
            std::filesystem::remove(entry->path(), typeError);
    }
}

void removeInterruptedWritesOf(const std::filesystem::path& file) {
    const std::string name = utf8FromPath(file.filename());
    const auto folder = file.parent_path();
    removeInterruptedWrites(folder.empty() ? "." : folder, [&](std::string_view target) { return target == name; });
}

std::optional<std::uint32_t> scratchFolderMaker(std::string_view name, std::string_view prefix) {
    const std::size_t start = prefix.size() + 1;
    // The 2 stands for at least one digit and the second dash.
    if (!name.starts_with(prefix) || name.size() < start + 2 + scratchRandomLength || name[prefix.size()] != '-')
        return std::nullopt;
    const std::size_t dash = name.size() - scratchRandomLength - 1;
    if (name[dash] != '-') return std::nullopt;
    // For the prefix "tessaline", "tessaline-pdf-42-ab12cd" gives "pdf-42" here, which is no
    // number, so a longer prefix's folders are not taken for this one's.
    const std::string_view digits = name.substr(start, dash - start);
    std::uint32_t maker = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), maker);
    // The upper bound keeps the id positive when it is cast to a signed 32-bit pid_t; kill()
    // treats zero and negative ids as process groups.
    if (error != std::errc() || end != digits.data() + digits.size() || maker == 0 || maker > 0x7fffffff)
        return std::nullopt;
    return maker;
}

}
