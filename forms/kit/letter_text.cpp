/*
 * Turns stored record values into the small pieces of text a letter prints: dates, joined members,
 * address lines and a line ending in a comma.
 */
#include "forms/kit/letter_text.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"

#include <algorithm>
#include <vector>

namespace tessaline::forms {

// The first ten characters alone are formatted, so a stored moment such as "2024-03-05T14:30"
// prints as its date without the time.
std::string printedDate(const Json& value) {
    const std::string text = engine::valueText(value);
    return engine::hasIsoDatePrefix(text) ? engine::longDate(text.substr(0, 10)) : text;
}

std::string joinedGiven(const Json& record, std::initializer_list<std::string_view> names, std::string_view separator) {
    std::vector<std::string> parts;
    for (std::string_view name : names)
        if (std::string part = given(record, name); !part.empty()) parts.push_back(part);
    return joined(parts, separator);
}

std::vector<std::string> addressLines(const Json& address) {
    std::vector<std::string> lines;
    if (address.is_array()) {
        // Entries of a list are taken as they stand: blank ones keep their place and nothing is
        // trimmed.
        for (const Json& line : address) lines.push_back(engine::valueText(line));
    } else if (address.is_string()) {
        const std::string text = address.get<std::string>();
        size_t start = 0;
        // For "12 Main St\n\nToronto" the passes cover 0-10, 11-11 (blank, dropped) and 12-19;
        // start then becomes 20, past the size of 19, which ends the loop.
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = engine::trimWhitespace(std::string_view(text).substr(start, end - start));
            if (!line.empty()) lines.push_back(line);
            start = end + 1;
        }
    }
    return lines;
}

std::string withTrailingComma(std::string_view text) {
    std::string trimmed = engine::trimWhitespace(text);
    if (!trimmed.ends_with(',')) trimmed += ',';
    return trimmed;
}

}
