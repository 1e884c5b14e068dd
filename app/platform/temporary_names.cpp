#include "app/platform/temporary_names.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"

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
    if (name.size() < 1 + temporaryMarker.size() + suffixLength + 1 || name.front() != '.') return std::nullopt;
    const std::string_view suffix = name.substr(name.size() - suffixLength);
    const std::string_view marked = name.substr(0, name.size() - suffixLength);
    if (!marked.ends_with(temporaryMarker)) return std::nullopt;
    for (char character : suffix)
        if (!isSuffixCharacter(character)) return std::nullopt;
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
        if (entry->is_regular_file(typeError) && !entry->is_symlink(typeError))
            std::filesystem::remove(entry->path(), typeError);
    }
}

}
