/*
 * Turns a letter or handout description and a record into the engine data of the letters' fill.
 * letterEngineData builds one LetterValues over both inputs, and the helpers read their values
 * through it. sentenceText and textPart fill patterns, while blockEntries turns one block into
 * paragraphs that bodyOf strings together under their headings. Blankness travels upward as an
 * empty optional or an empty list, so a sentence or block with nothing to say disappears along
 * with its heading.
 */
#include "forms/described_letter.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::forms {

namespace {

using Text = std::optional<std::string>;

// What a letter reads: the record's values, shown as their fields print them, and the description
// file's own members ("data."). The office's details ("practice.", "dentist.") are blank here: the
// letterhead and the signature block carry them.
class LetterValues {
public:
    // Both arguments are kept by reference and the field map points into the description, so the
    // two must outlive this object.
    LetterValues(const Json& description, const Json& record) : description_(description), record_(record) {
        // Pointers into the description itself, which outlives the values.
        const Json& sections = member(description, "sections");
        if (!sections.is_array()) return;
        for (const Json& section : sections) {
            const Json& fields = member(section, "fields");
            if (!fields.is_array()) continue;
            const std::string record = given(section, "record");
            // A field is keyed by the path a letter uses for it: `name` in a section with record
            // `patient` becomes "patient.name", and without a record it stays "name". When two
            // fields share a path, the later one replaces the earlier.
            for (const Json& field : fields)
                fields_[record.empty() ? given(field, "name") : record + "." + given(field, "name")] = &field;
        }
    }

    // The reference returned points into the description, the record or a static null, so callers
    // may hold it as long as the inputs live. For "data.x" the five characters of the prefix are
    // cut and "x" is looked up in the description.
    const Json& raw(std::string_view path) const {
        static const Json none;
        if (path.starts_with("data.")) return valueAt(description_, path.substr(5));
        if (path.starts_with("practice.") || path.starts_with("dentist.")) return none;
        return valueAt(record_, path);
    }

    const Json& description() const { return description_; }

    // A path that no section declares gives null, which leaves its control blank, so shown()
    // treats its value as plain text.
    const Json& field(std::string_view path) const {
        static const Json none;
        const auto found = fields_.find(std::string(path));
        return found == fields_.end() ? none : *found->second;
    }

    // Dates long (or ISO), a number only when it is a real non-zero one, text trimmed.
    std::string shown(std::string_view path) const {
        const Json& value = raw(path);
        const std::string control = given(field(path), "control");
        if (control == "date") {
            const std::string text = engine::valueText(value);
            // With `iso` set, "2024-03-05T09:30" is cut to its first ten characters, "2024-03-05";
            // text without such a prefix is shown as it stands.
            if (!isTrue(member(field(path), "iso"))) return engine::longDate(value);
            return engine::hasIsoDatePrefix(text) ? text.substr(0, 10) : text;
        }
        // Digits stored as text are not a JSON number and show as blank here, just as 0 does.
        if (control == "number")
            return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() != 0
                       ? engine::valueText(value)
                       : std::string();
        return engine::trimWhitespace(engine::valueText(value));
    }

    // `{?path}` holds, showing nothing, when the value is true; `{path:before_comma}` keeps the text
    // before its first comma; none when blank.
    Text slot(std::string_view slot) const {
        // An empty text and none mean different things: the empty text lets textPart go on with
        // the sentence, none makes it give the sentence up.
        if (slot.starts_with('?')) return isTrue(raw(slot.substr(1))) ? Text("") : std::nullopt;
        // The word after the colon is not compared with anything, so whatever suffix is written
        // cuts at the first comma: "Lee, DDS" becomes "Lee". Without a comma the whole text stays.
        const std::size_t colon = slot.find(':');
        std::string text = shown(slot.substr(0, colon));
        if (colon != std::string_view::npos) text = engine::trimWhitespace(text.substr(0, text.find(',')));
        return text.empty() ? std::nullopt : Text(text);
    }

private:
    const Json& description_;
    const Json& record_;
    std::map<std::string, const Json*> fields_;
};

// A text with its slots filled and its "**" marks dropped; none when a slot is blank.
Text textPart(std::string_view pattern, const LetterValues& values) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size();) {
        // A pair of stars is skipped wherever it stands, while a single star is copied like other
        // text.
        if (pattern.substr(at, 2) == "**") {
            at += 2;
        } else if (pattern[at] == '{') {
            // Without a closing brace the rest of the pattern is taken as the slot, and `close +
            // 1` then lies past the end, which stops the loop.
            const std::size_t close = std::min(pattern.find('}', at), pattern.size());
            const Text value = values.slot(pattern.substr(at + 1, close - at - 1));
            // One blank slot drops the whole text, fixed words included, so "Shade: {shade}" never
            // prints as a bare "Shade: ".
            if (!value) return std::nullopt;
            text += *value;
            at = close + 1;
        } else {
            text += pattern[at++];
        }
    }
    return text;
}

// A sentence: a text, or parts in order where `{"first": [...]}` is the first that holds something;
// none when no part holds anything.
Text sentenceText(const Json& sentence, const LetterValues& values) {
    // A plain string stands or falls as a whole, but in a list each part is judged alone, and a
    // blank part leaves its neighbours in place. With `a` blank and `b` "Lee", ["Dear ", {"first":
    // ["{a}", "{b}"]}] gives "Dear Lee"; with both blank it still gives "Dear ", as fixed text
    // counts as holding something.
    if (sentence.is_string()) return textPart(sentence.get<std::string>(), values);
    std::string text;
    bool any = false;
    for (const Json& part : listOrEmpty(sentence)) {
        Text piece = part.is_string() ? textPart(part.get<std::string>(), values) : std::nullopt;
        // The assignment inside the condition is meant: the loop stops at the first choice that
        // holds and leaves it in `piece`. The recursion lets a choice be a list of parts itself.
        for (const Json& choice : listOrEmpty(member(part, "first")))
            if ((piece = sentenceText(choice, values))) break;
        if (piece) text += *piece;
        // Kept apart from `text` because a part may hold and yet be empty, as "{?path}" does when
        // true.
        any = any || piece.has_value();
    }
    return any ? Text(text) : std::nullopt;
}

std::string bullet(std::string_view item) { return "• " + std::string(item); }

// "Caption: value; Caption: value." of the given ones.
std::string captioned(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // Pairs with a blank value are dropped before joining, so Shade "A2", Note "" and Lab "North"
    // give "Shade: A2; Lab: North."
    std::vector<std::string> items;
    for (const auto& [caption, value] : pairs)
        if (!value.empty()) items.push_back(caption + ": " + value);
    return items.empty() ? std::string() : joined(items, "; ") + ".";
}

// The print of a section, as text: a table's rows, each its given cells; a section's given fields.
Json sectionEntries(const Json& section, const LetterValues& values) {
    Json entries = Json::array();
    const std::string record = given(section, "record");
    const std::string scope = record.empty() ? std::string() : record + ".";
    // A section with a table prints its rows alone; its fields are not read, even when no row
    // holds anything.
    if (section.contains("table")) {
        for (const Json& row : listOrEmpty(values.raw(scope + given(section, "table")))) {
            std::vector<std::string> cells;
            // Cells are read straight from the row and not through shown(), so the date and number
            // rules there do not apply to them.
            for (const Json& column : listOrEmpty(member(section, "columns")))
                if (std::string cell = given(row, given(column, "name")); !cell.empty()) cells.push_back(cell);
            if (!cells.empty()) entries.push_back(bullet(joined(cells, ", ")));
        }
        return entries;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Json& field : listOrEmpty(member(section, "fields")))
        pairs.emplace_back(given(field, "caption"), values.shown(scope + given(field, "name")));
    if (std::string line = captioned(pairs); !line.empty()) entries.push_back(line);
    return entries;
}

// The file's instructions for the chosen value: its lead bullets and headed lists; else the
// block's `otherwise` sentence.
Json instructionEntries(const Json& block, const LetterValues& values) {
    Json entries = Json::array();
    // `from` names a member of the description and `instructions` a path whose shown value is the
    // key in it. With `from` "aftercare" and a shown value of "Filling", the entry is the
    // description's aftercare, Filling.
    const Json& chosen = member(values.raw("data." + given(block, "from")), values.shown(given(block, "instructions")));
    if (!chosen.is_object()) {
        if (const Text otherwise = sentenceText(member(block, "otherwise"), values)) entries.push_back(*otherwise);
        return entries;
    }
    for (const Json& item : listOrEmpty(member(chosen, "expect")))
        entries.push_back(bullet(given(item, "lead") + " — " + given(item, "text")));
    for (const Json& part : listOrEmpty(member(chosen, "sections"))) {
        // Same shape as the headings bodyOf writes, so these pass through it as ordinary entries.
        // The heading is written even when its list has no items.
        entries.push_back({{"heading", given(part, "heading")}});
        for (const std::string& item : givenTexts(member(part, "items"))) entries.push_back(bullet(item));
    }
    return entries;
}

// A block's paragraphs without its heading; none when it holds nothing.
Json blockEntries(const Json& block, const LetterValues& values) {
    // The first key found decides how the block is read, in the order tested here; a block with
    // both `p` and `list` prints its `p`.
    if (block.contains("instructions")) return instructionEntries(block, values);
    Json entries = Json::array();
    if (block.contains("p")) {
        if (const Text text = sentenceText(block["p"], values)) entries.push_back(*text);
    } else if (block.contains("fields")) {
        std::vector<std::pair<std::string, std::string>> pairs;
        // `value` is a full path from the record's root, unlike the names in a section's fields,
        // which are taken within that section's `record`.
        for (const Json& field : block["fields"])
            pairs.emplace_back(given(field, "caption"), values.shown(given(field, "value")));
        if (std::string line = captioned(pairs); !line.empty()) entries.push_back(line);
    } else if (block.contains("narrative")) {
        if (std::string text = values.shown(given(block, "narrative")); !text.empty()) entries.push_back(text);
    } else if (block.contains("choices")) {
        if (const auto chosen = givenTexts(values.raw(given(block, "choices"))); !chosen.empty())
            entries.push_back(joined(chosen, "; ") + ".");
    } else if (block.contains("list")) {
        for (const std::string& item : givenTexts(values.raw(given(block, "list")))) entries.push_back(bullet(item));
    } else if (block.contains("section")) {
        // Sections are matched by title and the first match is printed; a title that none carries
        // leaves the block empty.
        for (const Json& section : listOrEmpty(member(values.description(), "sections")))
            if (given(section, "title") == given(block, "section")) return sectionEntries(section, values);
    }
    return entries;
}

// The heading of a block: its own, or for a section's print the section's print heading or title.
std::string blockHeading(const Json& block, const LetterValues& values) {
    // A block that prints a section takes its heading from that section, and a `heading` of its
    // own is ignored.
    if (!block.contains("section")) return given(block, "heading");
    for (const Json& section : listOrEmpty(member(values.description(), "sections")))
        if (given(section, "title") == given(block, "section"))
            return member(section, "print").is_string() ? given(section, "print") : given(section, "title");
    return {};
}

// Strings the blocks' entries into one flat list, each block's heading just before them. Entries
// are worked out first, because a block without any must not leave its heading behind.
Json bodyOf(const Json& blocks, const LetterValues& values) {
    Json body = Json::array();
    for (const Json& block : listOrEmpty(blocks)) {
        const Json entries = blockEntries(block, values);
        if (entries.empty()) continue;
        if (const std::string heading = blockHeading(block, values); !heading.empty())
            body.push_back({{"heading", heading}});
        for (const Json& entry : entries) body.push_back(entry);
    }
    return body;
}

// The addressee: the first path's value, then every line of the others (a list a line per item).
Json recipientOf(const Json& paths, const LetterValues& values) {
    // Blank values add no line, so when the first path is blank the next given line becomes the
    // name. "Dr. Lee", a blank and ["1 Main St", "Springfield"] give the name "Dr. Lee" and two
    // address lines.
    std::vector<std::string> lines;
    for (const Json& path : listOrEmpty(paths)) {
        const Json& raw = values.raw(path.get<std::string>());
        if (raw.is_array()) {
            for (const std::string& line : givenTexts(raw)) lines.push_back(line);
        } else if (std::string text = values.shown(path.get<std::string>()); !text.empty()) {
            lines.push_back(text);
        }
    }
    // front() and begin() + 1 are undefined on an empty vector, so this case returns both keys
    // blank.
    if (lines.empty()) return {{"name", ""}, {"address", Json::array()}};
    return {{"name", lines.front()}, {"address", std::vector<std::string>(lines.begin() + 1, lines.end())}};
}

}

bool isLetter(const Json& description) {
    const Json& print = member(description, "print");
    return print.contains("letter") || print.contains("handout");
}

Json letterEngineData(const Json& description, const Json& record) {
    const LetterValues values(description, record);
    const Json& print = member(description, "print");
    Json engineData = Json::object();
    if (record.is_object() && record.contains("date")) engineData["date"] = record["date"];
    // A handout object wins over a `letter` in the same print and returns early, so recipient, re,
    // salutation and closing are not set for it.
    if (const Json& handout = member(print, "handout"); handout.is_object()) {
        engineData["date_caption"] = given(handout, "date");
        // The outer braces make an array holding one heading object, so the lede and the body can
        // be appended to it.
        Json body = {{{"heading", given(handout, "title")}}};
        if (const Text lede = sentenceText(member(handout, "lede"), values); lede && !lede->empty())
            body.push_back(*lede);
        for (const Json& entry : bodyOf(member(handout, "body"), values)) body.push_back(entry);
        engineData["body"] = std::move(body);
        return engineData;
    }
    const Json& letter = member(print, "letter");
    engineData["recipient"] = recipientOf(member(letter, "recipient"), values);
    engineData["re"] = sentenceText(member(letter, "re"), values).value_or("");
    engineData["salutation"] = withTrailingComma(sentenceText(member(letter, "salutation"), values).value_or(""));
    // The trimmed text serves only for the test; the value itself is passed on as it was entered.
    if (const Json& closing = values.raw(given(letter, "closing"));
        !engine::trimWhitespace(engine::valueText(closing)).empty())
        engineData["closing"] = closing;
    engineData["body"] = bodyOf(member(letter, "body"), values);
    return engineData;
}

}
