#include "app/stores/file_names.hpp"

#include "engine/unicode_text.hpp"

#include <optional>
#include <vector>

namespace tessaline::app {

namespace {

// What each letter from U+00C0 to U+017F folds to, in runs of code points that fold alike; a
// space stands for a sign that is no letter (× and ÷).
struct FoldRun {
    int count;
    std::string_view folded;
};

constexpr FoldRun latinFolds[] = {
    {6, "a"}, {1, "ae"}, {1, "c"},  {4, "e"},  {4, "i"},  {1, "d"},  {1, "n"},  {5, "o"},
    {1, " "}, {1, "o"},  {4, "u"},  {1, "y"},  {1, "th"}, {1, "ss"},  // U+00C0 to U+00DF
    {6, "a"}, {1, "ae"}, {1, "c"},  {4, "e"},  {4, "i"},  {1, "d"},  {1, "n"},  {5, "o"},
    {1, " "}, {1, "o"},  {4, "u"},  {1, "y"},  {1, "th"}, {1, "y"},  // U+00E0 to U+00FF
    {6, "a"}, {8, "c"},  {4, "d"},  {10, "e"}, {8, "g"},  {4, "h"},  {10, "i"}, {2, "ij"},
    {2, "j"}, {3, "k"},  {10, "l"}, {9, "n"},  {6, "o"},  {2, "oe"}, {6, "r"},  {8, "s"},
    {6, "t"}, {12, "u"}, {2, "w"},  {3, "y"},  {6, "z"},  {1, "s"},  // U+0100 to U+017F
};

constexpr char32_t firstFolded = 0xC0;

const std::vector<std::string_view>& foldTable() {
    static const std::vector<std::string_view> table = [] {
        std::vector<std::string_view> folded;
        for (const FoldRun& run : latinFolds) folded.insert(folded.end(), run.count, run.folded);
        return folded;
    }();
    return table;
}

bool isCombiningMark(char32_t code) { return code >= 0x300 && code <= 0x36F; }

// What one code point gives a slug: letters and digits, nothing for a mark that only accents the
// letter before it, or none for a separator.
std::optional<std::string_view> foldedLetters(char32_t code, std::string& scratch) {
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) {
        scratch.assign(1, static_cast<char>(code));
        return scratch;
    }
    if (code >= 'A' && code <= 'Z') {
        scratch.assign(1, static_cast<char>(code - 'A' + 'a'));
        return scratch;
    }
    if (isCombiningMark(code)) return std::string_view();
    if (code == 0x212A) return std::string_view("k");  // the Kelvin sign
    const auto& table = foldTable();
    if (code >= firstFolded && code - firstFolded < table.size() && table[code - firstFolded] != " ")
        return table[code - firstFolded];
    return std::nullopt;
}

}

std::string slugify(std::string_view name) {
    std::string slug;
    std::string scratch;
    bool pendingDash = false;
    for (const char32_t code : engine::decodeUtf8(name)) {
        const auto letters = foldedLetters(code, scratch);
        if (!letters) {
            pendingDash = true;
            continue;
        }
        if (letters->empty()) continue;
        if (pendingDash && !slug.empty()) slug += '-';
        pendingDash = false;
        slug += *letters;
        if (slug.size() >= maxSlugLength) break;
    }
    // Folded letters are ASCII: any cut falls between two characters.
    if (slug.size() > maxSlugLength) slug.resize(maxSlugLength);
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.empty() ? "patient" : slug;
}

std::string earlierSlug(std::string_view name) {
    std::string slug;
    bool pendingDash = false;
    const auto append = [&](char c) {
        if (pendingDash && !slug.empty()) slug += '-';
        pendingDash = false;
        slug += c;
    };
    for (size_t index = 0; index < name.size(); ++index) {
        const unsigned char c = static_cast<unsigned char>(name[index]);
        const std::string_view rest = name.substr(index);
        // Unicode lower-casing turns these two into Latin letters: İ (U+0130) and the Kelvin sign.
        if (rest.starts_with("\xC4\xB0")) {
            append('i');
            pendingDash = true;  // the combining dot that follows the i
            ++index;
        } else if (rest.starts_with("\xE2\x84\xAA")) {
            append('k');
            index += 2;
        } else if (c >= 'A' && c <= 'Z') {
            append(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            append(static_cast<char>(c));
        } else {
            pendingDash = true;
        }
    }
    return slug.empty() ? "patient" : slug;
}

std::string firstUsableName(std::string_view stem, std::string_view extension,
                            const std::function<bool(const std::string&)>& usable) {
    for (unsigned number = 1;; ++number) {
        std::string name(stem);
        if (number > 1) name += "-" + std::to_string(number);
        name += extension;
        if (usable(name)) return name;
    }
}

}
