#include "engine/placeholders.hpp"

#include "engine/xml.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace tessaline::engine {

namespace {

std::string documentText(std::string_view value) { return escapeXml(xmlSafeText(value)); }

// Markup an office suite puts inside a run of text without ending it: spans around edited words,
// bookmarks, change marks and page breaks it works out itself.
bool keepsTextRun(std::string_view tag) {
    static constexpr std::array<std::string_view, 9> transparent = {"text:span",         "text:a",
                                                                    "text:bookmark",     "text:bookmark-start",
                                                                    "text:bookmark-end", "text:soft-page-break",
                                                                    "text:change-start", "text:change-end",
                                                                    "text:change"};
    std::size_t start = tag.front() == '/' ? 1 : 0;
    std::size_t end = start;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '/' && tag[end] != '\t' && tag[end] != '\n') ++end;
    const std::string_view name = tag.substr(start, end - start);
    for (std::string_view kept : transparent)
        if (name == kept) return true;
    return false;
}

// Markup that holds neither text nor attribute values: a comment, a processing instruction, a
// CDATA section or a DOCTYPE. A replacement there would be no text a reader sees, and could end it
// ("--" in a comment).
struct SealedSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where the sealed span that opens at `at` ends, or npos when none opens there.
std::size_t sealedSpanEnd(std::string_view markup, std::size_t at) {
    if (markup.compare(at, 2, "<?") != 0 && markup.compare(at, 2, "<!") != 0) return std::string_view::npos;
    std::string_view closing = ">";
    if (markup.compare(at, 2, "<?") == 0) closing = "?>";
    if (markup.compare(at, 4, "<!--") == 0) closing = "-->";
    if (markup.compare(at, 9, "<![CDATA[") == 0) closing = "]]>";
    const std::size_t close = markup.find(closing, at + 2);
    return close == std::string_view::npos ? markup.size() : close + closing.size();
}

// The first sealed span that opens at or after `from`, or none.
std::optional<SealedSpan> nextSealedSpan(std::string_view markup, std::size_t from) {
    if (from >= markup.size()) return std::nullopt;
    const auto opening = [&](std::string_view bytes) { return std::min(markup.find(bytes, from), markup.size()); };
    const std::size_t begin = std::min(opening("<!"), opening("<?"));
    if (begin == markup.size()) return std::nullopt;
    return SealedSpan{begin, sealedSpanEnd(markup, begin)};
}

// The characters a reader sees, each with its offset in the markup. Markup that ends a run of text
// reads as a line break, so a placeholder is never found across two paragraphs; an entity reads as
// one '&', which no placeholder holds.
struct VisibleText {
    std::string text;
    std::vector<std::size_t> offsets;
};

VisibleText visibleText(std::string_view markup) {
    VisibleText visible;
    for (std::size_t index = 0; index < markup.size();) {
        if (const std::size_t sealedEnd = sealedSpanEnd(markup, index); sealedEnd != std::string_view::npos) {
            visible.text += '\n';
            visible.offsets.push_back(index);
            index = sealedEnd;
        } else if (markup[index] == '<') {
            const std::size_t close = markup.find('>', index);
            if (close == std::string_view::npos) break;
            const std::string_view tag = markup.substr(index + 1, close - index - 1);
            if (tag.empty() || !keepsTextRun(tag)) {
                visible.text += '\n';
                visible.offsets.push_back(index);
            }
            index = close + 1;
        } else if (markup[index] == '&') {
            const std::size_t close = markup.find(';', index);
            visible.text += '&';
            visible.offsets.push_back(index);
            index = close == std::string_view::npos ? markup.size() : close + 1;
        } else {
            visible.text += markup[index];
            visible.offsets.push_back(index);
            ++index;
        }
    }
    return visible;
}

// Whether every '{' of the markup opens a whole key, as the built-in templates hold them: then no
// key is cut in pieces, and the markup need not be read as text.
bool onlyWholePlaceholders(std::string_view markup, const PlaceholderMap& placeholders) {
    for (std::size_t at = markup.find('{'); at != std::string_view::npos;) {
        std::size_t matched = 0;
        for (const auto& [key, value] : placeholders) {
            if (!key.empty() && markup.substr(at, key.size()) == key) {
                matched = key.size();
                break;
            }
        }
        if (matched == 0) return false;
        at = markup.find('{', at + matched);
    }
    return true;
}

// Gathers each placeholder that markup cuts in pieces at the place of its first character, so that
// the literal replacement finds it; the markup that cut it stays, now empty.
std::string joinSplitPlaceholders(const std::string& markup, const PlaceholderMap& placeholders) {
    const VisibleText visible = visibleText(markup);
    std::set<std::size_t> dropped;
    std::map<std::size_t, std::string_view> joined;
    for (const auto& [key, value] : placeholders) {
        if (key.empty()) continue;
        for (std::size_t found = visible.text.find(key); found != std::string::npos;
             found = visible.text.find(key, found + key.size())) {
            const std::size_t first = visible.offsets[found];
            const std::size_t last = visible.offsets[found + key.size() - 1];
            if (last - first == key.size() - 1) continue;
            joined[first] = key;
            for (std::size_t character = found; character < found + key.size(); ++character)
                dropped.insert(visible.offsets[character]);
        }
    }
    if (joined.empty()) return markup;
    std::string result;
    result.reserve(markup.size());
    for (std::size_t index = 0; index < markup.size(); ++index) {
        if (const auto placeholder = joined.find(index); placeholder != joined.end()) result += placeholder->second;
        if (!dropped.count(index)) result += markup[index];
    }
    return result;
}

}

PlaceholderMap identityPlaceholders(const DocumentIdentity& identity) {
    return {
        {"{{PRACTICE_NAME_HEADING}}", documentText(identity.name)},
        {"{{PRACTICE_NAME}}", documentText(identity.name)},
        {"{{PRACTICE_ADDRESS}}", documentText(identity.address)},
        {"{{PRACTICE_CONTACT}}", documentText(identity.contact)},
        {"{{DENTIST_NAME}}", documentText(identity.dentist)},
    };
}

PlaceholderMap footerPlaceholders(const DocumentIdentity& identity) {
    return {{"{{PRACTICE_FOOTER}}", documentText(identity.footer)}};
}

bool holdsPlaceholder(std::string_view markup, std::string_view key) {
    return !key.empty() && visibleText(markup).text.find(key) != std::string::npos;
}

std::string substitutePlaceholders(std::string text, const PlaceholderMap& placeholders) {
    std::string spare;
    substitutePlaceholders(text, placeholders, spare);
    return text;
}

void substitutePlaceholders(std::string& result, const PlaceholderMap& placeholders, std::string& replaced) {
    if (!onlyWholePlaceholders(result, placeholders)) result = joinSplitPlaceholders(result, placeholders);
    // Each key rewrites into the other buffer; swapping them keeps both allocations for the next key.
    for (const auto& [key, value] : placeholders) {
        if (key.empty()) continue;
        std::size_t found = result.find(key);
        if (found == std::string::npos) continue;
        std::size_t count = 0;
        for (std::size_t at = found; at != std::string::npos; at = result.find(key, at + key.size())) ++count;
        replaced.clear();
        replaced.reserve(result.size() - count * key.size() + count * value.size());
        std::size_t start = 0;
        std::optional<SealedSpan> sealed = nextSealedSpan(result, 0);
        for (; found != std::string::npos; found = result.find(key, start)) {
            while (sealed && sealed->end <= found) sealed = nextSealedSpan(result, sealed->end);
            // No key holds '<', so one that starts in a sealed span ends in it: the span stays whole.
            if (sealed && sealed->begin <= found) {
                replaced.append(result, start, sealed->end - start);
                start = sealed->end;
                continue;
            }
            replaced.append(result, start, found - start);
            replaced += value;
            start = found + key.size();
        }
        replaced.append(result, start);
        result.swap(replaced);
    }
}

}
