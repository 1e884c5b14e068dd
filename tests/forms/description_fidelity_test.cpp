// The fidelity of a described form's document: every field says where its value goes, and for
// every described form × its samples every value the description sends to the document is there,
// in the document's form. A form whose document its description does not fill yet has no rows here.
#include "engine/formats.hpp"
#include "engine/placeholders.hpp"
#include "engine/template_filler.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"
#include "forms/catalogue.hpp"
#include "forms/description.hpp"
#include "forms/dispatch.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/pred_engine_data.hpp"
#include "forms/kit/record.hpp"
#include "forms/letter.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"
#include "tests/forms/samples_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using testing::Rows;
using testing::Sample;
using Texts = std::vector<std::string>;

// The widgets that know their own place in the document; any other section says it.
const std::set<std::string> PLACED_WIDGETS = {
    "patient_insurance", "tooth_chart",           "fee_table",       "declaration", "signature", "cdcp_crown_cards",
    "implant_timeline",  "periodontal_diagnosis", "treatment_totals"};

const std::set<std::string> PERMANENT_TEETH = [] {
    std::set<std::string> teeth;
    for (int quadrant = 1; quadrant <= 4; ++quadrant)
        for (int tooth = 1; tooth <= 8; ++tooth) teeth.insert(std::to_string(quadrant * 10 + tooth));
    return teeth;
}();

// Text as a reader compares it: what XML forbids dropped, each run of white space one space.
std::string readable(std::string_view text) {
    std::string result;
    bool space = false;
    for (const char character : engine::xmlSafeText(text)) {
        if (std::isspace(static_cast<unsigned char>(character))) {
            space = !result.empty();
            continue;
        }
        if (space) result += ' ';
        space = false;
        result += character;
    }
    return result;
}

// A typed text as the document shows it: the engine writes the office's details (escaped for XML)
// over the placeholders of the whole content, those in a typed text included.
std::string typedText(const std::string& text, const engine::PlaceholderMap& placeholders) {
    std::string shown = engine::substitutePlaceholders(text, placeholders);
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (std::size_t at = shown.find(entity); at != std::string::npos; at = shown.find(entity, at + 1))
            shown.replace(at, std::string_view(entity).size(), character);
    return readable(shown);
}

// The parts of a letter that the letters' fill writes.
const std::set<std::string> LETTER_PARTS = {"date", "recipient", "re", "salutation", "body", "closing"};

// Why a field's "document" member names no place its form's fill writes: empty when it names one.
std::string destinationProblem(const Json& field, const Json& section, engine::FillOperation fill) {
    const Json& document = member(field, "document");
    if (document == "screen and print" || document == "screen only")
        return field.contains("why") || section.contains("why") ? "" : "says " + document.dump() + " without a why";
    if (!document.is_object()) return "has no \"document\" member";
    if (fill == fillLetter) return LETTER_PARTS.contains(given(document, "letter")) ? "" : "names no part of a letter";
    for (const char* kind : {"grid", "ticks", "bold_options", "narrative", "chart", "column", "body"})
        if (document.contains(kind)) return "";
    return "has a \"document\" the fill does not know: " + document.dump();
}

bool hasTeethSentence(const Json& destination) {
    return given(destination, "sentence").find("{teeth}") != std::string::npos;
}

// A column the table's narrative sentence writes: its teeth, or a part of its row pattern.
bool inTableSentence(const Json& column, const Json& destination) {
    const std::string name = given(column, "name");
    return (name == "tooth" && hasTeethSentence(destination)) ||
           std::regex_search(given(destination, "row"), std::regex("[{ ,]" + name + "[},]"));
}

TEST(DescribedForms, EveryFieldSaysWhereItGoesInTheDocument) {
    for (const CatalogueEntry& form : formCatalogue()) {
        const Json* description = findDescription(form.key);
        const engine::FillOperation fill = findFill(form.key);
        if (!description || (fill != fillDescribed && fill != fillLetter)) continue;
        for (const Json& section : (*description)["sections"]) {
            const std::string where = form.key + " / " + section.value("title", section.value("widget", "?"));
            if (section.contains("widget")) {
                if (!PLACED_WIDGETS.contains(given(section, "widget"))) {
                    EXPECT_EQ(destinationProblem(section, section, fill), "") << where;
                }
                continue;
            }
            for (const Json& field : listOrEmpty(member(section, "fields")))
                EXPECT_EQ(destinationProblem(field, section, fill), "") << where << " / " << given(field, "name");
            if (!section.contains("table")) continue;
            EXPECT_TRUE(member(section, "document").is_object()) << where << " sends no rows to the document";
            for (const Json& column : listOrEmpty(member(section, "columns")))
                if (!inTableSentence(column, member(section, "document"))) {
                    EXPECT_EQ(destinationProblem(column, section, fill), "") << where << " / " << given(column, "name");
                }
        }
    }
}

// The samples of the forms whose documents the description fills; a form still on a fill of its
// own has no rows yet.
std::vector<Sample> describedSamples() {
    std::vector<Sample> samples = testing::catalogueSamples();
    std::erase_if(samples, [](const Sample& sample) { return findFill(sample.formKey) != fillDescribed; });
    return samples;
}

// A generated document and what the description sent to it, checked value by value.
class Fidelity {
public:
    Fidelity(xmlDoc* document, const Json& description, const Json& record, engine::PlaceholderMap placeholders)
        : document_(document), description_(description), record_(record), placeholders_(std::move(placeholders)) {
        Texts paragraphs;
        for (const std::string& paragraph : testing::narrativeParagraphs(document)) paragraphs.push_back(paragraph);
        narrative_ = readable(joined(paragraphs, " "));
        // The items a field joins to another field's sentence.
        for (const Json& section : listOrEmpty(member(description, "sections")))
            for (const Json& field : listOrEmpty(member(section, "fields")))
                if (const Json& to = member(member(field, "document"), "joins"); to.is_string())
                    if (const Texts items = givenTexts(member(scopeOf(section), given(field, "name"))); !items.empty())
                        joins_[to.get<std::string>()].push_back(joinedItems(member(field, "document"), items));
    }

    void section(const Json& section) {
        const std::string widget = given(section, "widget");
        if (widget == "patient_insurance") patientInsurance();
        if (widget == "tooth_chart") chart(section);
        if (widget == "fee_table") fees();
        if (widget == "declaration") declaration(given(member(description_, "texts"), given(section, "text")));
        if (!widget.empty()) {
            const std::string name = widget == "document_date" ? "date" : widget == "narrative" ? "narrative" : "";
            send(member(section, "document"), section, member(record_, name), record_);
            if (!section.contains("fields")) return;
        }
        const Json& scope = scopeOf(section);
        if (section.contains("table")) {
            send(member(section, "document"), section, member(scope, given(section, "table")), scope);
            for (const Json& column : listOrEmpty(member(section, "columns")))
                if (member(member(column, "document"), "column").is_string())
                    columnValues(given(member(section, "document"), "table"), column,
                                 member(scope, given(section, "table")));
        }
        for (const Json& field : listOrEmpty(member(section, "fields")))
            send(member(field, "document"), field, member(scope, given(field, "name")), scope);
    }

    // Each narrative piece is there, after the pieces of the lines before its own.
    void narrativeOrder() {
        std::stable_sort(pieces_.begin(), pieces_.end(),
                         [](const Piece& a, const Piece& b) { return a.order < b.order; });
        std::size_t from = 0;
        for (const Piece& piece : pieces_) {
            const std::size_t at = narrative_.find(piece.text, from);
            EXPECT_NE(at, std::string::npos) << piece.name << ": the narrative lacks, after its earlier lines, \""
                                             << piece.text.substr(0, 200) << "\"";
            if (at != std::string::npos) from = at;
        }
    }

private:
    const Json& scopeOf(const Json& section) const {
        return section.contains("record") ? member(record_, given(section, "record")) : record_;
    }

    static std::string joinedItems(const Json& destination, const Texts& items) {
        return joined(items, destination.value("join", std::string(", ")));
    }

    void send(const Json& destination, const Json& field, const Json& value, const Json& scope) {
        if (!destination.is_object()) return;
        const std::string name = given(field, "name");
        if (destination.contains("format")) {
            if (destination.contains("grid"))
                grid(given(destination, "grid"), given(destination, "label"), formattedText(destination, scope));
            if (destination.contains("narrative"))
                narrativePiece(destination.value("narrative", 0), name, formattedText(destination, scope));
        } else if (destination.contains("grid")) {
            grid(given(destination, "grid"), given(destination, "label"), gridText(field, value));
        } else if (destination.contains("ticks")) {
            const Texts ticked = testing::tickedLabels(document_);
            // An option the layout has no box for cannot be ticked: which options have one is the
            // layout's contract, tested with each form.
            const Texts boxes = boxLabels();
            for (const std::string& option : chosenOptions(field, value))
                if (std::find(boxes.begin(), boxes.end(), option) != boxes.end()) {
                    EXPECT_NE(std::find(ticked.begin(), ticked.end(), option), ticked.end())
                        << name << ": the box " << option << " is not ticked";
                }
        } else if (destination.contains("bold_options")) {
            const Texts bold = testing::boldIn(document_, given(destination, "bold_options"),
                                               destination.value("row", 0), destination.value("cell", 0));
            for (const std::string& option : chosenOptions(field, value))
                EXPECT_NE(std::find(bold.begin(), bold.end(), option), bold.end()) << name << ": " << option;
        } else if (destination.contains("narrative") && !destination.contains("joins")) {
            // A field that joins another's sentence is read in that sentence.
            Texts joining = joins_[name];
            narrativePiece(destination.value("narrative", 0), name, sentence(destination, field, value, joining));
        }
    }

    // Each row's value of a column, in the document's form, is in that row's cell under the
    // column's heading.
    void columnValues(const std::string& table, const Json& column, const Json& rows) {
        const Rows cells = testing::tableTexts(document_, table);
        const std::string heading = given(member(column, "document"), "column");
        const auto found =
            cells.empty() ? Texts::const_iterator() : std::find(cells[0].begin(), cells[0].end(), heading);
        ASSERT_TRUE(!cells.empty() && found != cells[0].end()) << table << " has no column " << heading;
        const std::size_t at = found - cells[0].begin();
        const Json list = listOrEmpty(rows);
        for (std::size_t row = 0; row < list.size(); ++row) {
            const std::string shown =
                typed(given(column, "control") == "date" ? engine::longDate(member(list[row], given(column, "name")))
                                                         : gridText(column, member(list[row], given(column, "name"))));
            if (shown.empty()) continue;
            ASSERT_LT(row + 1, cells.size()) << table << " lacks row " << row;
            EXPECT_NE(readable(cells[row + 1].at(at)).find(shown), std::string::npos)
                << table << " / " << heading << " row " << row << ": " << shown;
        }
    }

    Texts boxLabels() const {
        Texts labels;
        for (xmlNode* box : engine::xpathAll(document_, "//form:checkbox"))
            labels.push_back(engine::attribute(box, "form", "label"));
        return labels;
    }

    // The options of the field's list that the value holds: only those have a box or a word to bold.
    Texts chosenOptions(const Json& field, const Json& value) const {
        const Json& options = member(description_, given(field, "options"));
        Texts chosen;
        for (const std::string& item : givenTexts(value))
            if (std::find(options.begin(), options.end(), Json(item)) != options.end()) chosen.push_back(item);
        return chosen;
    }

    // The sentence with its slot filled: the value's texts, the teeth of a comma list or of a
    // table's rows, or each row's entry.
    static std::string sentence(const Json& destination, const Json& field, const Json& value, const Texts& joining) {
        if (const std::string item = given(destination, "item"); !item.empty()) {
            const std::string shown = engine::trimWhitespace(engine::valueText(value));
            return shown.empty() ? shown : item.substr(0, item.find("{value}")) + shown;
        }
        const std::string text = given(destination, "sentence");
        if (text.empty()) return engine::valueText(value);
        if (given(field, "control") == "checkbox") return isTrue(value) ? text : "";
        Texts items;
        if (hasTeethSentence(destination)) {
            items = rowTeeth(value);
        } else if (text.find("{rows}") != std::string::npos) {
            for (const Json& row : listOrEmpty(value))
                if (std::string entry = rowEntry(given(destination, "row"), row);
                    !entry.empty() &&
                    (!destination.contains("rows_with") || !given(row, given(destination, "rows_with")).empty()))
                    items.push_back(entry);
        } else {
            items = given(field, "control") == "teeth" ? commaList(value) : givenTexts(value);
        }
        items.insert(items.end(), joining.begin(), joining.end());
        if (items.empty()) return {};
        std::string line = text;
        if (const std::size_t open = line.find('{'); open != std::string::npos)
            line.replace(open, line.find('}', open) - open + 1,
                         joined(items, destination.value("join", std::string(", "))));
        return line;
    }

    std::string typed(const std::string& text) const { return typedText(text, placeholders_); }

    void narrativePiece(int order, const std::string& name, const std::string& piece) {
        if (std::string expected = typed(piece); !expected.empty())
            pieces_.push_back({order, name, std::move(expected)});
    }

    void grid(const std::string& table, const std::string& label, const std::string& value) {
        bool labelled = false;
        for (const auto& row : testing::tableTexts(document_, table))
            for (std::size_t cell = 0; cell + 1 < row.size(); ++cell)
                if (row[cell] == label) {
                    labelled = true;
                    EXPECT_EQ(readable(row[cell + 1]), typed(value)) << table << " / " << label;
                }
        EXPECT_TRUE(labelled) << table << " has no label " << label;
    }

    // Every value of the patient and insurance records is a cell of PatientInfo.
    void patientInsurance() {
        std::set<std::string> cells;
        for (const auto& row : testing::tableTexts(document_, "PatientInfo"))
            for (const std::string& cell : row) cells.insert(readable(cell));
        for (const char* part : {"patient", "insurance"}) {
            const Json values = recordOrEmpty(member(record_, part));
            for (const auto& [name, value] : values.items()) {
                if (value.is_boolean()) continue;
                const std::string shown =
                    typed(name.ends_with("dob") || name == "date_of_birth" ? engine::longDate(value)
                                                                           : engine::valueText(value));
                if (!shown.empty()) {
                    EXPECT_TRUE(cells.contains(shown)) << part << "." << name << ": " << shown;
                }
            }
        }
        secondaryCoverage();
    }

    // Secondary coverage, where the layout has its boxes: the answer is ticked.
    void secondaryCoverage() {
        const std::string answer =
            isTrue(member(member(record_, "insurance"), "secondary")) ? "Yes (attach details)" : "No";
        const auto boxes = engine::xpathAll(document_, "//table:table[@table:name='PatientInfo']//draw:control");
        if (boxes.empty()) return;
        const Texts ticked = testing::tickedLabels(document_);
        EXPECT_NE(std::find(ticked.begin(), ticked.end(), answer), ticked.end()) << "secondary coverage: " << answer;
    }

    void chart(const Json& section) {
        const Rows marks = testing::chartMarks(document_);
        const auto marked = [&](const std::string& tooth, const std::set<std::string>& accepted) {
            return std::any_of(marks.begin(), marks.end(),
                               [&](const auto& mark) { return mark[0] == tooth && accepted.contains(mark[1]); });
        };
        for (const std::string& tooth : texts(member(record_, given(section, "name"))))
            if (PERMANENT_TEETH.contains(tooth)) {
                EXPECT_TRUE(marked(tooth, {"✗", "◆"})) << "missing tooth " << tooth << " is not marked";
            }
        const Json& target = member(member(section, "document"), "marked");
        const Texts teeth = target.contains("rows") ? rowTeeth(member(record_, given(target, "rows")))
                                                    : commaList(member(record_, given(target, "field")));
        for (const std::string& tooth : teeth)
            if (PERMANENT_TEETH.contains(tooth)) {
                EXPECT_TRUE(marked(tooth, {"◆"})) << "tooth " << tooth << " lacks ◆";
            }
    }

    // Each fee row's texts and amounts (in the document's money form) are cells of ProcedureCodes.
    void fees() {
        std::set<std::string> cells;
        for (const auto& row : testing::tableTexts(document_, "ProcedureCodes"))
            for (const std::string& cell : row) cells.insert(readable(cell));
        for (const Json& row : listOrEmpty(member(record_, "fees"))) {
            for (const char* name : {"tooth", "code", "description", "units"})
                if (const std::string shown = typed(engine::valueText(member(row, name))); !shown.empty()) {
                    EXPECT_TRUE(cells.contains(shown)) << "fee " << name << ": " << shown;
                }
            for (const char* name : {"fee", "lab_fee"})
                if (const std::string shown = engine::moneyText(member(row, name)); !shown.empty()) {
                    EXPECT_TRUE(cells.contains(shown)) << "fee " << name << ": " << shown;
                }
        }
    }

    // The declaration's words, where the layout has a declaration paragraph.
    void declaration(const std::string& text) {
        for (xmlNode* paragraph : engine::xpathAll(document_, "//text:p[@text:style-name='Declaration']"))
            EXPECT_EQ(readable(engine::characterData(paragraph)), readable(text));
    }

    xmlDoc* document_;
    const Json& description_;
    const Json& record_;
    std::string narrative_;
    struct Piece {
        int order;
        std::string name;
        std::string text;
    };
    std::vector<Piece> pieces_;
    std::map<std::string, Texts> joins_;
    engine::PlaceholderMap placeholders_;
};

// A line break the document writes for a typed line feed reads as white space, as a reader sees it.
void readLineBreaksAsSpaces(xmlDoc* document) {
    for (xmlNode* lineBreak : engine::xpathAll(document, "//text:line-break"))
        xmlNodeSetContent(lineBreak, BAD_CAST " ");
}

// The sample's document, checked strictly and parsed, its line breaks read as white space; null
// when none was made.
engine::XmlDocument checkedContent(const Sample& sample) {
    const std::string document = testing::sampleDocument(sample);
    if (document.empty()) return nullptr;
    EXPECT_EQ(engine::testing::odfCheckFailures(document, sample.formKey + "/" + sample.name), "");
    engine::XmlDocument content = testing::packageContent(document);
    readLineBreaksAsSpaces(content.get());
    return content;
}

class DescribedDocument : public ::testing::TestWithParam<Sample> {};

TEST_P(DescribedDocument, CarriesEveryValueItsDescriptionSendsThere) {
    const Sample& sample = GetParam();
    const engine::XmlDocument content = checkedContent(sample);
    ASSERT_TRUE(content);
    const Json& description = *findDescription(sample.formKey);
    Fidelity fidelity(content.get(), description, sample.record,
                      engine::identityPlaceholders(testing::identityFor(sample.name)));
    for (const Json& section : description["sections"]) fidelity.section(section);
    fidelity.narrativeOrder();
}

INSTANTIATE_TEST_SUITE_P(Forms, DescribedDocument, ::testing::ValuesIn(describedSamples()),
                         [](const auto& info) { return info.param.formKey + "_" + info.param.name; });

// A field whose value a letter's or handout's text carries: a part of the letter, or a sentence of
// its body.
bool inLetterText(const Json& field) {
    const Json& document = member(field, "document");
    return document.is_object() && (document.contains("letter") || document.contains("body"));
}

// The forms whose every placed field goes into the text of a letter or handout.
bool writesLetterText(const Json& description) {
    bool any = false;
    for (const Json& section : listOrEmpty(member(description, "sections")))
        for (const Json& field : listOrEmpty(member(section, "fields"))) {
            if (member(field, "document").is_object() && !inLetterText(field)) return false;
            any = any || inLetterText(field);
        }
    return any;
}

std::vector<Sample> letterSamples() {
    std::vector<Sample> samples = testing::catalogueSamples();
    std::erase_if(samples, [](const Sample& sample) {
        const Json* description = findDescription(sample.formKey);
        return description == nullptr || !writesLetterText(*description);
    });
    return samples;
}

// The text of the letter's body as a reader sees it.
std::string letterText(xmlDoc* document) {
    Texts paragraphs;
    for (xmlNode* paragraph : engine::xpathAll(document, "//office:text//text:p"))
        paragraphs.push_back(engine::characterData(paragraph));
    return readable(joined(paragraphs, " "));
}

// A value as a letter shows it, one text per line or item: dates in long form (or ISO), a list item by item,
// a yes / no answer and a zero number as nothing (their sentences say them).
Texts letterShown(const Json& field, const Json& value) {
    const std::string control = given(field, "control");
    if (control == "yesno" || control == "checkbox") return {};
    // A letter's parts read the print, which keeps an ISO date ISO; the consent's sentences write it long.
    if (control == "date" && isTrue(member(field, "iso")) && member(field, "document").contains("letter")) {
        const std::string text = engine::valueText(value);
        return {engine::hasIsoDatePrefix(text) ? text.substr(0, 10) : text};
    }
    if (control == "date") return {engine::longDate(value)};
    if (control == "number")
        return value.is_number() && value.get<double>() != 0 ? Texts{engine::valueText(value)} : Texts{};
    return value.is_array() ? givenTexts(value) : addressLines(value);
}

class LetterDocument : public ::testing::TestWithParam<Sample> {};

TEST_P(LetterDocument, CarriesEveryValueItsDescriptionSendsThere) {
    const Sample& sample = GetParam();
    const engine::XmlDocument content = checkedContent(sample);
    ASSERT_TRUE(content);
    const std::string text = letterText(content.get());
    const engine::PlaceholderMap placeholders = engine::identityPlaceholders(testing::identityFor(sample.name));
    for (const Json& section : (*findDescription(sample.formKey))["sections"]) {
        const Json& scope =
            section.contains("record") ? member(sample.record, given(section, "record")) : sample.record;
        const auto carries = [&](const Json& field, const Json& value) {
            for (const std::string& shown : letterShown(field, value))
                EXPECT_NE(text.find(typedText(shown, placeholders)), std::string::npos)
                    << given(field, "name") << ": \"" << shown.substr(0, 200) << "\"";
        };
        for (const Json& field : listOrEmpty(member(section, "fields")))
            if (inLetterText(field)) carries(field, member(scope, given(field, "name")));
        if (!section.contains("table") || !inLetterText(section)) continue;
        for (const Json& row : listOrEmpty(member(scope, given(section, "table"))))
            for (const Json& column : listOrEmpty(member(section, "columns")))
                carries(column, member(row, given(column, "name")));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LetterDocument, ::testing::ValuesIn(letterSamples()),
                         [](const auto& info) { return info.param.formKey + "_" + info.param.name; });

}
}
