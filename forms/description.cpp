/*
 * Collects a record's values into engine data as a form description directs, then writes that data
 * into the document template. describedEngineData goes over the sections twice with one Collector:
 * first to gather the items that fields lend to other fields' sentences, then to send each value
 * to the place its `document` member names. fillDescribed is the second half and works from the
 * engine data alone, using the presence of a key to decide on a step. The parsed descriptions come
 * from a table built once and shared by later lookups.
 */
#include "forms/description.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"
#include "forms/data_files.hpp"
#include "forms/kit/chart_marks.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/pred_engine_data.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessaline::forms {

namespace {

using engine::TemplateFiller;

// The record member a widget stands for, when it stands for one.
std::string widgetValueName(const Json& section) {
    // The three widgets named here have fixed record members; other sections use their own name.
    // The caller looks the result up in the whole record, not in the section's scope.
    const std::string widget = given(section, "widget");
    if (widget == "document_date") return "date";
    if (widget == "narrative") return "narrative";
    if (widget == "fee_table") return "fees";
    return given(section, "name");
}

// The chosen texts of a value: a list's items, the teeth of a comma list, the tooth of each row of a
// table, or the entry of each row as the destination's `row` pattern reads it.
std::vector<std::string> sentenceItems(const Json& destination, const Json& field, const Json& value) {
    // The slot written in the sentence decides how the value is read, and the field's control
    // counts only when the sentence has neither {teeth} nor {rows}.
    const std::string sentence = given(destination, "sentence");
    if (sentence.find("{teeth}") != std::string::npos) return rowTeeth(value);
    if (sentence.find("{rows}") != std::string::npos) {
        std::vector<std::string> entries;
        const std::string required = given(destination, "rows_with");
        for (const Json& row : listOrEmpty(value)) {
            // A row whose `rows_with` column is blank is left out even if its other columns are
            // filled.
            if (!required.empty() && given(row, required).empty()) continue;
            if (std::string entry = rowEntry(given(destination, "row"), row); !entry.empty())
                entries.push_back(std::move(entry));
        }
        return entries;
    }
    return given(field, "control") == "teeth" ? commaList(value) : givenTexts(value);
}

// "Lead: a; b." from the destination's sentence and the items; empty without items.
std::string sentenceWith(const Json& destination, const std::vector<std::string>& items) {
    if (items.empty()) return {};
    std::string line = given(destination, "sentence");
    // The first occurrence of each kind of slot is replaced, and the fixed words around it stay:
    // "Extract: {teeth}." with 3 and 14 becomes "Extract: 3, 14." A sentence without a slot is
    // returned unchanged once there is an item.
    for (const char* slot : {"{items}", "{teeth}", "{rows}", "{value}"})
        if (const std::size_t at = line.find(slot); at != std::string::npos)
            line.replace(at, std::string_view(slot).size(),
                         joined(items, destination.value("join", std::string(", "))));
    return line;
}

// The items a section's sentence gathers from its fields: each given value in its field's `item`
// ("TMJ clicking: {value}"), in the fields' order.
std::vector<std::string> fieldItems(const Json& section, const Json& scope) {
    std::vector<std::string> items;
    for (const Json& field : listOrEmpty(member(section, "fields"))) {
        const std::string pattern = given(member(field, "document"), "item");
        const std::string value = given(scope, given(field, "name"));
        if (pattern.empty() || value.empty()) continue;
        std::string item = pattern;
        // 7 is the length of "{value}". A pattern without that slot serves as a fixed text that
        // appears once the field has a value.
        if (const std::size_t at = item.find("{value}"); at != std::string::npos) item.replace(at, 7, value);
        items.push_back(std::move(item));
    }
    return items;
}

// Builds the engine data in steps that must keep their order: gather() for the sections, then
// section() for each, then finish() once, which moves the result out. It keeps the record by
// reference, so the record must outlive it.
class Collector {
public:
    explicit Collector(const Json& record) : record_(record) {}

    // The items that fields send into another field's sentence ("joins"), gathered before the walk
    // so that a field may join a sentence written before or after it.
    void gather(const Json& section) {
        const Json& scope = scopeOf(section);
        for (const Json& field : listOrEmpty(member(section, "fields"))) {
            const Json& destination = member(field, "document");
            if (!destination.is_object() || !destination.contains("joins")) continue;
            // The field's own texts are joined first and count as one item in the other sentence:
            // ["a", "b"] arrives as "a, b". The key is the bare name of the receiving field,
            // without its section's record.
            if (const std::vector<std::string> items = givenTexts(member(scope, given(field, "name"))); !items.empty())
                joins_[given(destination, "joins")].push_back(
                    joined(items, destination.value("join", std::string(", "))));
        }
    }

    // Sends one section to its places: what its widget stands for, then its table or gathered
    // sentence, then its fields. The fixed keys of the widgets are set here directly, and other
    // values go through send().
    void section(const Json& section, const Json& texts) {
        const std::string widget = given(section, "widget");
        if (widget == "patient_insurance") {
            data_["patient"] = recordOrEmpty(member(record_, "patient"));
            data_["insurance"] = recordOrEmpty(member(record_, "insurance"));
        } else if (widget == "tooth_chart") {
            chart(section);
        } else if (widget == "fee_table") {
            data_["fees"] = fees(section);
        } else if (widget == "declaration") {
            data_["declaration"] = given(texts, given(section, "text"));
        }
        if (!widget.empty())
            send(member(section, "document"), section, member(record_, widgetValueName(section)), record_);
        // A widget with fields of its own (the periodontal diagnosis) sends them as a section does.
        if (!widget.empty() && !section.contains("fields")) return;
        // Reached by sections without a widget and by widgets that have fields. From here names
        // are looked up in the section's own part of the record, while the widget's value above
        // came from the whole record.
        const Json& scope = scopeOf(section);
        const Json& destination = member(section, "document");
        if (section.contains("table")) {
            // The section stands in for a field here, so its own `name` is what other fields join
            // to.
            send(destination, section, member(scope, given(section, "table")), scope);
        } else if (widget.empty() && destination.contains("narrative")) {
            // Builds one sentence from the fields that carry an `item`; send() skips those fields
            // below, so they are not written twice. A widget is kept out because its destination
            // was already sent above.
            lines_[destination.value("narrative", 0)].push_back(sentenceWith(destination, fieldItems(section, scope)));
        }
        for (const Json& field : listOrEmpty(member(section, "fields")))
            send(member(field, "document"), field, member(scope, given(field, "name")), scope);
    }

    // Parts that share a number become one line, and the map hands the numbers out in ascending
    // order whatever the order of the walk. Parts "A." and "" under 1 and "B." under 2 give "A."
    // and "B." on two lines.
    Json finish() {
        std::vector<std::string> narrative;
        for (const auto& [order, parts] : lines_)
            if (std::string line = engine::trimWhitespace(joined(parts, " ")); !line.empty())
                narrative.push_back(std::move(line));
        // Depends on `lines_`, not on `narrative`: once a narrative place was met the key is set,
        // even to an empty text, so fillDescribed still fills that table.
        if (!lines_.empty()) data_["narrative"] = joined(narrative, "\n");
        return std::move(data_);
    }

private:
    const Json& scopeOf(const Json& section) const {
        return section.contains("record") ? member(record_, given(section, "record")) : record_;
    }

    void chart(const Json& section) {
        data_["missing_teeth"] = givenTexts(member(record_, given(section, "name")));
        const Json& marked = member(member(section, "document"), "marked");
        // `rows` names a table at the top of the record whose rows carry teeth, `field` a path to
        // a comma list. If both are given, the second assignment wins.
        if (marked.contains("rows")) data_["target_teeth"] = rowTeeth(member(record_, given(marked, "rows")));
        if (marked.contains("field")) data_["target_teeth"] = commaList(valueAt(record_, given(marked, "field")));
    }

    // The fee rows; a row without a tooth (null, not blank) gets the tooth the print gives it.
    Json fees(const Json& section) const {
        // `print_tooth_from` takes precedence by being present: if the value it points to is
        // blank, the default is not tried and the rows stay as they are.
        const std::string tooth = section.contains("print_tooth_from")
                                      ? engine::valueText(valueAt(record_, given(section, "print_tooth_from")))
                                      : given(section, "print_tooth_default");
        // A copy, so putting in a tooth does not alter the record.
        Json rows = listOrEmpty(member(record_, "fees"));
        if (!tooth.empty())
            for (Json& row : rows)
                if (row.is_object() && member(row, "tooth").is_null()) row["tooth"] = tooth;
        return rows;
    }

    // The destination's sentence of the value's items, with the items other fields join to it; the
    // value's text when there is no sentence; a single box's sentence when it is ticked.
    std::string narrativeLine(const Json& destination, const Json& field, const Json& value) {
        if (!destination.contains("sentence")) return engine::trimWhitespace(engine::valueText(value));
        // Tested before the items are gathered, because a box has no items: unticked it adds an
        // empty part, which finish() drops.
        if (given(field, "control") == "checkbox") return isTrue(value) ? given(destination, "sentence") : "";
        std::vector<std::string> items = sentenceItems(destination, field, value);
        // Items from other fields follow the field's own, and they alone are enough to bring the
        // sentence out. Looking up by [] adds an empty entry for a name nothing joins, which is
        // why this method is not const.
        for (const std::string& item : joins_[given(field, "name")]) items.push_back(item);
        return sentenceWith(destination, items);
    }

    // Writes a value to the place its destination names. `item` and `joins` destinations are left
    // alone because fieldItems() and gather() handle them. For the rest the first kind that
    // matches wins, in the order format, grid, ticks, bold_options, narrative.
    void send(const Json& destination, const Json& field, const Json& value, const Json& scope) {
        if (!destination.is_object() || destination.contains("item") || destination.contains("joins")) return;
        // The fields that share a formatted place write it once, the first of them.
        if (destination.contains("format") && !formatted_.insert(destination.dump()).second) return;
        // A formatted text is built from the scope's members instead of `value`, and can go to a
        // grid and the narrative both; the kinds below write to one place each.
        if (destination.contains("format")) {
            const std::string text = formattedText(destination, scope);
            if (destination.contains("grid"))
                data_["grids"][given(destination, "grid")][given(destination, "label")] = text;
            if (destination.contains("narrative")) lines_[destination.value("narrative", 0)].push_back(text);
        } else if (destination.contains("grid")) {
            // A later value with the same table and label replaces the earlier one.
            data_["grids"][given(destination, "grid")][given(destination, "label")] = gridText(field, value);
        } else if (destination.contains("ticks")) {
            // The array comes into being with the first push, so without a chosen label there is
            // no `ticks` key and fillDescribed skips that step.
            for (const std::string& label : givenTexts(value)) data_["ticks"].push_back(label);
        } else if (destination.contains("bold_options")) {
            // Recorded even when no option was chosen; fillDescribed passes over such a place. Row
            // and cell count from zero and default to the first.
            data_["bold"].push_back({{"table", destination["bold_options"]},
                                     {"row", destination.value("row", 0)},
                                     {"cell", destination.value("cell", 0)},
                                     {"options", givenTexts(value)}});
        } else if (destination.contains("narrative")) {
            lines_[destination.value("narrative", 0)].push_back(narrativeLine(destination, field, value));
        }
    }

    const Json& record_;
    Json data_ = Json::object();
    // Narrative parts by their line number; a sorted map, because finish() relies on its order.
    std::map<int, std::vector<std::string>> lines_;
    // Items waiting for a sentence, by the name of the field that owns it; filled by gather(),
    // read by narrativeLine().
    std::map<std::string, std::vector<std::string>> joins_;
    // Formatted destinations already written, each as its JSON text. The scope is not part of the
    // key, so identical destinations in two sections are also written once.
    std::set<std::string> formatted_;
};

// Null when the row or the cell lies outside the table, so callers must test the result.
xmlNode* cellAt(const TemplateFiller& filler, const Json& place) {
    const auto rows = TemplateFiller::rowsOf(filler.table(given(place, "table")));
    const std::size_t row = place.value("row", 0);
    const auto cells = row < rows.size() ? TemplateFiller::cellsOf(rows[row]) : std::vector<xmlNode*>();
    const std::size_t cell = place.value("cell", 0);
    return cell < cells.size() ? cells[cell] : nullptr;
}

}

std::string gridText(const Json& field, const Json& value) {
    // The money mark is tested before the control, so a number field with it prints as an amount
    // and not with its unit.
    if (isTrue(member(member(field, "document"), "money"))) return engine::moneyText(value);
    const std::string control = given(field, "control");
    if (control == "date") return engine::longDate(value);
    if (control == "number") return withUnit(value, given(field, "unit"));
    // An unticked box is written out as "No" in a grid, whereas narrativeLine() leaves it unsaid.
    if (control == "checkbox") return isTrue(value) ? "Yes" : "No";
    if (control == "teeth") return joined(commaList(value), ", ");
    return engine::valueText(value);
}

namespace {

// One {slot} of a row pattern: a column's text, or for "{a, b, c}" the given ones of those columns
// joined by commas, a dash when none is.
std::string slotText(std::string_view slot, const Json& row) {
    // A single column may come back empty, which makes rowEntry() drop the words before it. A
    // group never does, since its dash counts as a value and keeps those words.
    if (slot.find(',') == std::string_view::npos) return given(row, slot);
    std::vector<std::string> values;
    for (const std::string& name : commaList(Json(std::string(slot))))
        if (std::string value = given(row, name); !value.empty()) values.push_back(std::move(value));
    return values.empty() ? "—" : joined(values, ", ");
}

// Words that hold no letter or digit: a separator, which never opens an entry.
bool separatorOnly(std::string_view words) {
    // Bytes above ASCII count as letters, so accented words are kept. The cast is needed because
    // isalnum is undefined for negative char values.
    return std::none_of(words.begin(), words.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0; });
}

}

// Fills a row pattern so that blank columns take their lead-in words with them. For "Tooth
// {tooth}, {surface} ({material})" with 14, a blank and "Zirconia", ", " is dropped with the
// surface and the result is "Tooth 14 (Zirconia)". With only the surface "MO" given, "Tooth " goes
// with its blank and ", " may not open the entry, leaving "MO".
std::string rowEntry(std::string_view pattern, const Json& row) {
    std::string text;
    std::string words;  // the words before the next value, written only when it is given
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern[at] == '{') {
            const std::size_t close = std::min(pattern.find('}', at), pattern.size());
            if (const std::string value = slotText(pattern.substr(at + 1, close - at - 1), row); !value.empty())
                text += (text.empty() && separatorOnly(words) ? "" : words) + value;
            // Cleared whether or not the value was given, so the words of a blank column do not
            // slip in before the next one.
            words.clear();
            at = close + 1;
        } else if (pattern[at] == '(') {
            // The group ends at the first ")", so parentheses cannot be nested. Its first slot
            // decides for the whole group: when that is blank, or there is no slot, the words
            // before it and the other slots inside are dropped too.
            const std::size_t close = std::min(pattern.find(')', at), pattern.size());
            const std::string_view inner = pattern.substr(at + 1, close - at - 1);
            const std::size_t lead = inner.find('{');
            const std::string leadValue = lead == std::string_view::npos
                                              ? std::string()
                                              : given(row, inner.substr(lead + 1, inner.find('}', lead) - lead - 1));
            if (!leadValue.empty())
                text += (text.empty() && separatorOnly(words) ? "" : words) + "(" + rowEntry(inner, row) + ")";
            words.clear();
            at = close + 1;
        } else {
            words += pattern[at++];
        }
    }
    // Closing words need some value before them: "{depth} mm" gives "3 mm" for 3 and nothing for a
    // blank.
    return engine::trimWhitespace(text.empty() ? text : text + words);
}

// Gives each named member its value or the destination's `blank` text, then leaves the wording to
// rowEntry(). "{from} to {to}" with 3, a blank and `blank` "?" gives "3 to ?"; without a `blank`
// text, " to " is dropped and "3" remains. If no member has a value the result is empty, so
// placeholders do not print alone.
std::string formattedText(const Json& destination, const Json& scope) {
    const std::string pattern = given(destination, "format");
    Json values = Json::object();
    bool any = false;
    for (std::size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
        const std::string name = pattern.substr(open + 1, pattern.find('}', open) - open - 1);
        const std::string value = given(scope, name);
        any = any || !value.empty();
        values[name] = value.empty() ? given(destination, "blank") : value;
    }
    return any ? rowEntry(pattern, values) : std::string();
}

// The files are parsed together on the first call, so one malformed file makes that call throw
// whichever key was asked for. The map is not changed afterwards, which keeps the returned
// pointers valid until the program ends.
const Json* findFormData(std::string_view formKey) {
    // Collects the slot names from the pattern itself, so a new slot needs no other change here.
    static const std::map<std::string, Json, std::less<>> files = [] {
        std::map<std::string, Json, std::less<>> parsed;
        for (const auto& [key, text] : data::files) parsed.emplace(key, Json::parse(text));
        return parsed;
    }();
    const auto found = files.find(formKey);
    return found == files.end() ? nullptr : &found->second;
}

// Null has two causes: no file under the key, or a file without `sections`, which findFormData
// still returns.
const Json* findDescription(std::string_view formKey) {
    const Json* file = findFormData(formKey);
    return file != nullptr && file->contains("sections") ? file : nullptr;
}

Json describedEngineData(const Json& description, const Json& record) {
    Collector collector(record);
    const Json sections = listOrEmpty(member(description, "sections"));
    // This pass must finish for the last section before the next one starts: narrativeLine() reads
    // the joined items at once, and a field near the end may join a sentence near the beginning.
    for (const Json& section : sections) collector.gather(section);
    for (const Json& section : sections) collector.section(section, member(description, "texts"));
    return collector.finish();
}

// Writes what the engine data holds into the template. Insurance and provider numbers hang on
// `patient`, so data without that key leaves both untouched.
void fillDescribed(TemplateFiller& filler, const Json& engineData) {
    if (engineData.contains("patient")) {
        fillPatientInfo(filler, member(engineData, "patient"), member(engineData, "insurance"));
        fillProviderNumbers(filler);
    }
    // Held in a local because items() refers to the object it walks and does not keep it alive.
    const Json grids = recordOrEmpty(member(engineData, "grids"));
    for (const auto& [table, values] : grids.items()) filler.fillGrid(filler.table(table), values);
    if (engineData.contains("fees")) fillProcedureFees(filler, member(engineData, "fees"));
    // Either list is enough to mark the chart, since both are handed over in one call.
    if (engineData.contains("missing_teeth") || engineData.contains("target_teeth"))
        markTreatedAndMissing(filler, texts(member(engineData, "target_teeth")), missingTeeth(engineData));
    if (engineData.contains("narrative"))
        filler.fillNarrative(filler.table("Narrative"), given(engineData, "narrative"));
    if (engineData.contains("ticks")) filler.checkByLabel(member(engineData, "ticks"));
    if (const Json& bold = member(engineData, "bold"); bold.is_array()) {
        // Added once for the places that follow, and not at all when the data has no `bold` list.
        filler.addBoldStyle();
        for (const Json& place : bold)
            // A cell without a choice keeps its boxes.
            if (xmlNode* cell = cellAt(filler, place); cell && !member(place, "options").empty())
                filler.boldOptions(cell, member(place, "options"));
    }
    // Matches on the paragraph's style name, so each paragraph styled exactly "Declaration" gets
    // the text; a blank declaration leaves the template's own wording.
    if (const std::string declaration = given(engineData, "declaration"); !declaration.empty())
        for (xmlNode* paragraph : filler.paragraphs())
            if (engine::attribute(paragraph, "text", "style-name") == "Declaration")
                TemplateFiller::setParagraphText(paragraph, declaration);
}

}
