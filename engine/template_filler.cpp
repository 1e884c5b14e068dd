/*
 * Writes values into the libxml2 tree of an ODF content document: cells, label grids, tooth
 * charts, checkboxes, bold options, narratives, fee rows and picture frames. Text goes in through
 * appendText, under a node already in the tree and after the old content has been taken out.
 * Removal comes in two kinds: setCell, setParagraphText, boldOptions, fillNarrative and
 * fillFeeTable free nodes at once, so pointers into that content die with the call, whereas
 * replaceContent and detach park them in detached_ until the destructor. The checkbox maps stay
 * empty until indexCheckboxes runs, and boldOptions relies on the style that addBoldStyle adds.
 */
#include "engine/template_filler.hpp"

#include "engine/error.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tessaline::engine {

namespace {

using Json = nlohmann::ordered_json;

// The namespace is ignored, so any prefix matches. libxml2 names its text nodes "text", so without
// the type test one of them could pass for an element of that name.
bool hasLocalName(const xmlNode* node, const char* localName) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// Looks at direct children alone, so the rows of a table nested in a cell are not mixed in. The
// list is a snapshot, which lets callers unlink nodes while they walk it; a null parent gives an
// empty list.
std::vector<xmlNode*> childrenNamed(xmlNode* parent, const char* localName) {
    std::vector<xmlNode*> children;
    if (!parent) return children;
    for (xmlNode* child = parent->children; child; child = child->next)
        if (hasLocalName(child, localName)) children.push_back(child);
    return children;
}

// Unlinking moves node->children on to the next sibling, so the loop always takes the current
// first child. The nodes are freed at once, and a pointer the caller still holds into this content
// is then invalid.
void removeChildren(xmlNode* node) {
    while (xmlNode* child = node->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

// New elements are attached before their attributes are set, so the namespaces in scope are reused.
xmlNode* appendElement(xmlNode* parent, std::string_view prefix, std::string_view localName) {
    return xmlAddChild(parent, newElement(parent->doc, prefix, localName));
}

// A line the user ended stays ended: a line feed in text would read as a space.
void appendText(xmlNode* parent, std::string_view text) {
    const std::string safe = xmlSafeText(text);
    // `start` is the first byte not yet written. "a\r\nb" becomes the run "a", one line-break
    // element and the run "b"; empty runs add no node, so "\n\n" gives just two breaks.
    std::size_t start = 0;
    const auto appendRun = [&](std::size_t end) {
        if (end > start)
            xmlAddChild(parent, xmlNewDocTextLen(parent->doc, reinterpret_cast<const xmlChar*>(safe.data() + start),
                                                 static_cast<int>(end - start)));
    };
    for (std::size_t index = 0; index < safe.size(); ++index) {
        if (safe[index] != '\n' && safe[index] != '\r') continue;
        appendRun(index);
        // A carriage return and line feed pair is one line end; without this skip it would give
        // two breaks.
        if (safe[index] == '\r' && index + 1 < safe.size() && safe[index + 1] == '\n') ++index;
        appendElement(parent, "text", "line-break");
        start = index + 1;
    }
    appendRun(safe.size());
}

bool isDigitText(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

size_t digitTextCount(const std::vector<xmlNode*>& cells) {
    return static_cast<size_t>(std::count_if(
        cells.begin(), cells.end(), [](xmlNode* cell) { return isDigitText(TemplateFiller::cellText(cell)); }));
}

// A row with at least this many all-digit cells is read as tooth numbers, a row with fewer may
// take marks. markChart and markRowFor share the value, so a row cannot count as both at once.
constexpr size_t toothRowDigitCells = 4;

bool isWordCharacter(char32_t character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_';
}

// Case folding for ASCII and the Latin-1 letters (é matches É).
char32_t foldCase(char32_t character) {
    if (character >= 'A' && character <= 'Z') return character + 32;
    // 0xD7 is the multiplication sign, which has no lower case; adding 32 would turn it into the
    // division sign.
    if (character >= 0xC0 && character <= 0xDE && character != 0xD7) return character + 32;
    return character;
}

// Folding replaces one character by one, so the length stays the same and a position found in the
// folded text is valid in the original. boldOptions depends on this.
std::u32string folded(std::u32string text) {
    for (char32_t& character : text) character = foldCase(character);
    return text;
}

// Marks the first occurrence of `option` in `text` that stands as a whole word.
void markFirstWholeWord(const std::u32string& text, const std::u32string& option, std::vector<bool>& marked) {
    // front() and back() below need a non-empty option.
    if (option.empty() || option.size() > text.size()) return;
    // A boundary is demanded only on a side where the option itself has a word character, so "(a)"
    // may touch a letter on either side. In "pill ill" the option "ill" is refused at 1, where a
    // "p" stands before it, and marked at 5.
    const bool wordStart = isWordCharacter(option.front());
    const bool wordEnd = isWordCharacter(option.back());
    for (size_t start = 0; start + option.size() <= text.size(); ++start) {
        if (text.compare(start, option.size(), option) != 0) continue;
        const size_t end = start + option.size();
        if (wordStart && start > 0 && isWordCharacter(text[start - 1])) continue;
        if (wordEnd && end < text.size() && isWordCharacter(text[end])) continue;
        // Only ever sets flags to true, so options that overlap join into one marked stretch.
        std::fill(marked.begin() + static_cast<std::ptrdiff_t>(start),
                  marked.begin() + static_cast<std::ptrdiff_t>(end), true);
        return;
    }
}

// Blocks of a narrative: split at a line feed, any white space and another line feed.
std::vector<std::u32string> splitAtBlankLines(const std::u32string& text) {
    std::vector<std::u32string> blocks;
    size_t blockStart = 0;
    size_t index = 0;
    while (index < text.size()) {
        if (text[index] != U'\n') {
            ++index;
            continue;
        }
        // Runs over the white space from this line feed and remembers the last line feed in it. In
        // "a\n \n b" the run starts at 1 and the last line feed is at 3, so the block "a" ends at
        // 1 and the next one starts at 4, keeping its indent.
        size_t runEnd = index;
        size_t lastLineFeed = index;
        while (runEnd < text.size() && isWhiteSpace(text[runEnd])) {
            if (text[runEnd] == U'\n') lastLineFeed = runEnd;
            ++runEnd;
        }
        // A single line feed does not split; it stays in the block and appendText later turns it
        // into a line break.
        if (lastLineFeed == index) {
            ++index;
            continue;
        }
        blocks.push_back(text.substr(blockStart, index - blockStart));
        blockStart = lastLineFeed + 1;
        index = blockStart;
    }
    // The tail is added even when it is empty, so there is at least one block and fillNarrative
    // never leaves its cell without a paragraph.
    blocks.push_back(text.substr(blockStart));
    return blocks;
}

// Bytes outside a to z pass through unchanged, so multi-byte UTF-8 sequences stay intact.
std::string upperAscii(std::string text) {
    for (char& character : text)
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 32);
    return text;
}

std::string tableName(const xmlNode* table) { return attribute(table, "table", "name"); }

// What an office suite leaves in a template that a filled document must not keep: the page breaks it
// worked out for the template's own layout (stale once rows come and go, and out of place where a
// row they followed is removed), and the input-required flag it puts on checkboxes, which ODF does
// not define for them.
void dropOfficeSuiteLeftovers(xmlDoc* document) {
    for (xmlNode* pageBreak : elementsNamed(document, "text", "soft-page-break")) {
        xmlUnlinkNode(pageBreak);
        xmlFreeNode(pageBreak);
    }
    for (xmlNode* checkbox : elementsNamed(document, "form", "checkbox"))
        removeAttribute(checkbox, "form", "input-required");
}

// The value paragraphs as the built-in templates define them, for a template that lost them.
void addValueStyle(xmlDoc* document, std::string_view name) {
    // Does nothing for other style names or when the style is already there, so setCell can call
    // this for every cell and the style is still added once.
    if ((name != "FieldValue" && name != "FieldValueRight") || TemplateFiller::automaticStyle(document, name)) return;
    xmlNode* automaticStyles = automaticStylesOf(document);
    if (!automaticStyles) return;
    xmlNode* style = appendElement(automaticStyles, "style", "style");
    setAttribute(style, "style", "name", name);
    setAttribute(style, "style", "family", "paragraph");
    setAttribute(style, "style", "parent-style-name", "Table_20_Contents");
    if (name == "FieldValueRight")
        setAttribute(appendElement(style, "style", "paragraph-properties"), "fo", "text-align", "end");
    setAttribute(appendElement(style, "style", "text-properties"), "fo", "font-size", "10pt");
}

}

// Borrows the document: the tree itself is not freed here, and it has to outlive the filler.
TemplateFiller::TemplateFiller(xmlDoc* document, ProviderNumbers providerNumbers)
    : document_(document), providerNumbers_(std::move(providerNumbers)) {
    dropOfficeSuiteLeftovers(document_);
}

TemplateFiller::~TemplateFiller() {
    // xmlFreeNode consults the node's document for its string dictionary, so the document must
    // still exist at this point.
    for (xmlNode* node : detached_) xmlFreeNode(node);
}

std::vector<xmlNode*> TemplateFiller::paragraphs(bool andSpans) const {
    return xpathAll(document_, andSpans ? "//text:p | //text:span" : "//text:p");
}

// detach unlinks each child, which is what moves element->children on and ends the loop.
void TemplateFiller::replaceContent(xmlNode* element, std::string_view text) {
    while (xmlNode* child = element->children) detach(child);
    appendText(element, text);
}

xmlNode* TemplateFiller::insertParagraphBefore(xmlNode* anchor, std::string_view styleName,
                                               std::string_view text) const {
    // Attached before its attribute is set, so the namespaces in scope are reused.
    xmlNode* paragraph = xmlAddPrevSibling(anchor, newElement(document_, "text", "p"));
    if (!styleName.empty()) setAttribute(paragraph, "text", "style-name", styleName);
    appendText(paragraph, text);
    return paragraph;
}

// From here on detached_ owns the node. Passing the same node twice, or freeing it elsewhere,
// would free it twice in the destructor.
void TemplateFiller::detach(xmlNode* node) {
    xmlUnlinkNode(node);
    detached_.push_back(node);
}

void TemplateFiller::placePicture(xmlNode* paragraph, Picture picture, std::string_view frameName,
                                  std::string_view width, std::string_view height) {
    xmlNode* frame = appendElement(paragraph, "draw", "frame");
    setAttribute(frame, "draw", "style-name", "Graphics");
    setAttribute(frame, "draw", "name", frameName);
    setAttribute(frame, "text", "anchor-type", "as-char");
    setAttribute(frame, "svg", "width", width);
    setAttribute(frame, "svg", "height", height);
    setAttribute(frame, "draw", "z-index", "0");
    xmlNode* image = appendElement(frame, "draw", "image");
    // The link is the picture's path inside the package, so the picture has to be packed under
    // exactly this path.
    setAttribute(image, "xlink", "href", picture.path);
    setAttribute(image, "xlink", "type", "simple");
    setAttribute(image, "xlink", "show", "embed");
    setAttribute(image, "xlink", "actuate", "onLoad");
    setAttribute(image, "draw", "mime-type", picture.mediaType);
    // Moved last, because the path and media type are read from it above.
    pictures_.push_back(std::move(picture));
}

std::vector<xmlNode*> TemplateFiller::rowsOf(xmlNode* table) { return childrenNamed(table, "table-row"); }

std::vector<xmlNode*> TemplateFiller::cellsOf(xmlNode* row) { return childrenNamed(row, "table-cell"); }

// Searches depth first, so a paragraph nested in an earlier child is found before a later direct
// one. Null in gives null out, which lets setCell and cellText take a cell without a paragraph.
xmlNode* TemplateFiller::firstParagraph(xmlNode* element) {
    if (!element) return nullptr;
    for (xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (isElement(child, "text", "p")) return child;
        if (xmlNode* found = firstParagraph(child)) return found;
    }
    return nullptr;
}

std::string TemplateFiller::cellText(xmlNode* cell) {
    xmlNode* paragraph = firstParagraph(cell);
    return paragraph ? trimWhitespace(characterData(paragraph)) : std::string();
}

std::vector<std::string> TemplateFiller::controlsIn(xmlNode* element) {
    std::vector<std::string> controls;
    if (!element) return controls;
    // The leading dot keeps the search inside the element; a bare "//" would collect the controls
    // of the whole document.
    for (xmlNode* control : xpathAll(element->doc, ".//draw:control", element))
        controls.push_back(attribute(control, "draw", "control"));
    return controls;
}

// When several tables share the name, the first one found is returned. Callers for which a table
// is optional ask hasTable first, as markChart does.
xmlNode* TemplateFiller::table(const std::string& name) const {
    for (xmlNode* table : elementsNamed(document_, "table", "table"))
        if (tableName(table) == name) return table;
    throw EngineError("table not found: " + name);
}

bool TemplateFiller::hasTable(const std::string& name) const {
    const auto tables = elementsNamed(document_, "table", "table");
    return std::any_of(tables.begin(), tables.end(), [&](xmlNode* table) { return tableName(table) == name; });
}

xmlNode* TemplateFiller::automaticStyle(xmlDoc* document, std::string_view name) {
    for (xmlNode* style : childElementsNamed(automaticStylesOf(document), "style", "style"))
        if (attribute(style, "style", "name") == name) return style;
    return nullptr;
}

// A cell without a paragraph is silently left alone. Only the first paragraph's content is
// replaced: later paragraphs stay, and without a style name the paragraph keeps the style the
// template gave it.
void TemplateFiller::setCell(xmlNode* cell, std::string_view text, std::string_view styleName) {
    xmlNode* paragraph = firstParagraph(cell);
    if (!paragraph) return;
    setParagraphText(paragraph, text);
    if (styleName.empty()) return;
    setAttribute(paragraph, "text", "style-name", styleName);
    addValueStyle(cell->doc, styleName);
}

void TemplateFiller::setParagraphText(xmlNode* paragraph, std::string_view text) {
    if (!paragraph) return;
    removeChildren(paragraph);
    appendText(paragraph, text);
}

void TemplateFiller::fillGrid(xmlNode* table, const Json& values) const {
    if (!values.is_object()) return;
    for (xmlNode* row : rowsOf(table)) {
        const auto cells = cellsOf(row);
        // Written as index + 1 < size, since size - 1 would wrap around for a row without cells.
        // The last cell is never a label because no cell follows it. With "Name" mapped to "City"
        // in a row Name, blank, City, blank, the blank after Name receives "City" and reading
        // resumes at the third cell.
        for (size_t index = 0; index + 1 < cells.size(); ++index) {
            const std::string label = cellText(cells[index]);
            if (label.empty()) continue;
            const auto found = values.find(label);
            if (found == values.end()) continue;
            const std::string text = valueText(*found);
            // An empty value leaves the template's cell as it is, and that cell is then tried as a
            // label itself.
            if (text.empty()) continue;
            setCell(cells[index + 1], text);
            // The value just written is never read as the next label, whatever it says.
            ++index;
        }
    }
}

void TemplateFiller::markChart(const MarkFunction& mark) const {
    // Calling an empty std::function would throw, so without a mark function the chart stays
    // unmarked.
    if (!mark) return;
    for (const char* name : {"UpperArch", "LowerArch"}) {
        if (!hasTable(name)) continue;
        const auto rows = rowsOf(table(name));
        for (size_t index = 0; index < rows.size(); ++index) {
            const auto cells = cellsOf(rows[index]);
            if (digitTextCount(cells) < toothRowDigitCells) continue;
            // Taken before any writing, and at least as wide as the tooth row, so each tooth finds
            // a cell at its own position.
            const auto markingCells = markRowFor(rows, index, cells.size());
            if (!markingCells) continue;
            for (size_t column = 0; column < cells.size() && column < markingCells->size(); ++column) {
                // Any text in the row is offered to the mark function, not just digits; an empty
                // answer leaves the cell below or above untouched.
                const std::string tooth = cellText(cells[column]);
                if (tooth.empty()) continue;
                const std::string toothMark = mark(tooth);
                if (!toothMark.empty()) setCell((*markingCells)[column], toothMark, "FieldValue");
            }
        }
    }
}

// Tries the row below first, then the one above. With marks, teeth, teeth, marks as rows 0 to 3,
// row 1 rejects row 2 for its digits and takes row 0, while row 2 takes row 3.
std::optional<std::vector<xmlNode*>> TemplateFiller::markRowFor(const std::vector<xmlNode*>& rows, std::size_t index,
                                                                std::size_t cellCount) {
    std::vector<size_t> candidates;
    if (index + 1 < rows.size()) candidates.push_back(index + 1);
    // The index is unsigned, so zero must be ruled out before subtracting.
    if (index > 0 && index - 1 < rows.size()) candidates.push_back(index - 1);
    for (size_t candidate : candidates) {
        auto cells = cellsOf(rows[candidate]);
        // The width test keeps lookups by tooth column in range, and the digit test keeps marks
        // from overwriting another row of tooth numbers.
        if (cells.size() >= cellCount && digitTextCount(cells) < toothRowDigitCells) return cells;
    }
    return std::nullopt;
}

// Clears first, so a second run reflects the document as it is now. Where a name or id repeats,
// the last checkbox wins. The maps hold plain pointers into the tree and must be rebuilt if
// checkbox models are removed.
void TemplateFiller::indexCheckboxes() {
    checkboxesByName_.clear();
    checkboxesByControl_.clear();
    for (xmlNode* checkbox : elementsNamed(document_, "form", "checkbox")) {
        checkboxesByName_[attribute(checkbox, "form", "name")] = checkbox;
        checkboxesByControl_[attribute(checkbox, "form", "id")] = checkbox;
    }
}

void TemplateFiller::check(xmlNode* checkbox) {
    // In ODF current-state is what the form shows and state is its default, so setting both keeps
    // the tick when the form is reset.
    setAttribute(checkbox, "form", "current-state", "checked");
    setAttribute(checkbox, "form", "state", "checked");
}

void TemplateFiller::checkByLabel(const Json& values) const {
    if (!values.is_array()) return;
    std::vector<std::string> labels;
    for (const auto& value : values) {
        std::string text = valueText(value);
        // Empty texts are dropped, otherwise they would tick checkboxes whose label is empty.
        if (!text.empty()) labels.push_back(std::move(text));
    }
    if (labels.empty()) return;
    for (xmlNode* checkbox : elementsNamed(document_, "form", "checkbox")) {
        const std::string label = attribute(checkbox, "form", "label");
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) check(checkbox);
    }
}

// Appends without looking for an existing DfBold, unlike addValueStyle, so call it once per
// document. boldOptions only refers to the name and does not call this.
void TemplateFiller::addBoldStyle() const {
    xmlNode* automaticStyles = automaticStylesOf(document_);
    if (!automaticStyles) return;
    xmlNode* style = appendElement(automaticStyles, "style", "style");
    setAttribute(style, "style", "name", "DfBold");
    setAttribute(style, "style", "family", "text");
    xmlNode* properties = appendElement(style, "style", "text-properties");
    setAttribute(properties, "fo", "font-weight", "bold");
}

void TemplateFiller::boldOptions(xmlNode* cell, const Json& options) const {
    xmlNode* paragraph = firstParagraph(cell);
    if (!paragraph) return;
    const std::u32string text = decodeUtf8(characterData(paragraph));
    // Matching runs on the folded copy while the output is cut from the original, so the
    // template's capitals survive. Only character data is kept, so earlier inline markup in the
    // paragraph is lost, even when there are no options.
    const std::u32string foldedText = folded(text);
    std::vector<bool> marked(text.size(), false);
    if (options.is_array())
        for (const auto& option : options)
            markFirstWholeWord(foldedText, folded(decodeUtf8(trimWhitespace(valueText(option)))), marked);

    removeChildren(paragraph);
    size_t runStart = 0;
    while (runStart < text.size()) {
        // A run is the longest stretch with the same flag. For "Yes / No" with the option "no",
        // positions 6 and 7 are marked, giving the plain run "Yes / " and the bold span "No".
        size_t runEnd = runStart;
        while (runEnd < text.size() && marked[runEnd] == marked[runStart]) ++runEnd;
        const std::string run = encodeUtf8(std::u32string_view(text).substr(runStart, runEnd - runStart));
        if (marked[runStart]) {
            xmlNode* span = appendElement(paragraph, "text", "span");
            setAttribute(span, "text", "style-name", "DfBold");
            appendText(span, run);
        } else {
            appendText(paragraph, run);
        }
        runStart = runEnd;
    }
}

void TemplateFiller::fillNarrative(xmlNode* table, std::string_view text) const {
    const auto rows = rowsOf(table);
    const auto cells = rows.empty() ? std::vector<xmlNode*>() : cellsOf(rows.front());
    if (cells.empty()) throw EngineError("narrative table " + tableName(table) + " has no cell to write into");
    xmlNode* cell = cells.front();
    xmlNode* paragraph = firstParagraph(cell);
    // Read before removeChildren frees the paragraph; the new paragraphs all take this style.
    const std::string styleName = paragraph ? attribute(paragraph, "text", "style-name") : std::string();
    removeChildren(cell);
    for (const auto& block : splitAtBlankLines(decodeUtf8(trimWhitespace(text)))) {
        xmlNode* blockParagraph = appendElement(cell, "text", "p");
        if (!styleName.empty()) setAttribute(blockParagraph, "text", "style-name", styleName);
        // Trimming each block removes white space the split left at its edges, such as an indent
        // on its first line.
        appendText(blockParagraph, trimWhitespace(encodeUtf8(block)));
    }
}

// Works in fixed steps: classify the rows, check the template, drop spare body rows, copy the
// prototype per record, drop the prototype, write totals. A header, two body rows and a total row
// with three records end as the header, three copies of the first body row and the total row.
std::map<std::size_t, double> TemplateFiller::fillFeeTable(xmlNode* table, const Json& records,
                                                           const ColumnMap& columns,
                                                           const std::vector<std::size_t>& totalColumns) const {
    const auto rows = rowsOf(table);
    xmlNode* header = rows.empty() ? nullptr : rows.front();
    xmlNode* totalRow = nullptr;
    // A table with a single row has only a header, which must not be taken for the total row as
    // well.
    if (rows.size() >= 2) {
        const auto lastCells = cellsOf(rows.back());
        if (!lastCells.empty() &&
            upperAscii(characterData(firstParagraph(lastCells.front()))).find("TOTAL") != std::string::npos)
            totalRow = rows.back();
    }
    // When the second row is already the total row there is nothing to copy, which is acceptable
    // only while there are no records.
    xmlNode* prototype = rows.size() >= 2 && rows[1] != totalRow ? rows[1] : nullptr;

    const bool hasRecords = records.is_array() && !records.empty();
    // A faulty template is refused before anything is changed.
    if (hasRecords) {
        if (!prototype) throw EngineError("fee table " + tableName(table) + " has no row to copy for its procedures");
        // Every mapped column is checked against the row to be copied, because the cells of each
        // copy are indexed by column below without a further test.
        const auto prototypeCells = cellsOf(prototype);
        for (const auto& [column, feeColumn] : columns)
            if (column >= prototypeCells.size())
                throw EngineError("fee table " + tableName(table) + " has no cell for " + feeColumn.field);
    }

    // `rows` was collected beforehand, so freeing here does not disturb the loop. Afterwards only
    // header, totalRow and prototype may still be used from it.
    for (xmlNode* row : rows) {
        if (row == header || row == totalRow || row == prototype) continue;
        xmlUnlinkNode(row);
        xmlFreeNode(row);
    }

    std::map<std::size_t, double> sums;
    if (hasRecords) {
        for (const auto& record : records) {
            // Cloned against the table, so the copy uses the namespace declarations already in scope.
            xmlNode* copy = nullptr;
            // The deep copy brings the cells, their paragraphs and styles along. The prototype
            // itself is never written to, so each record starts from the template's own row.
            if (xmlDOMWrapCloneNode(nullptr, document_, prototype, &copy, document_, table, 1, 0) != 0 || !copy)
                throw EngineError("fee table " + tableName(table) + " could not be copied");
            // In place before its cells are written, so the attributes find the declarations in scope.
            if (totalRow)
                xmlAddPrevSibling(totalRow, copy);
            else
                xmlAddChild(table, copy);
            const auto cells = cellsOf(copy);
            for (const auto& [column, feeColumn] : columns) {
                const Json& value = member(record, feeColumn.field);
                if (feeColumn.kind == ColumnKind::Money) {
                    // The entry starts at 0.0 on first use, so a money column has a sum as soon as
                    // one record was written, even if that sum is zero.
                    sums[column] += toAmount(value);
                    setCell(cells[column], moneyText(value), "FieldValueRight");
                } else {
                    setCell(cells[column], valueText(value), "FieldValue");
                }
            }
        }
    }
    // Removed even when there are no records, so an empty list leaves just the header and, where
    // there is one, the total row.
    if (prototype) {
        xmlUnlinkNode(prototype);
        xmlFreeNode(prototype);
    }

    if (totalRow && !totalColumns.empty()) {
        std::vector<std::string> totals;
        for (size_t column : totalColumns) {
            const auto sum = sums.find(column);
            // A column without a sum is written as a zero amount, so the total row is completed
            // for an empty list too.
            totals.push_back(moneyText(sum == sums.end() ? 0.0 : sum->second));
        }
        size_t next = 0;
        for (xmlNode* cell : cellsOf(totalRow)) {
            if (next == totals.size()) break;
            // The "$" cells are filled from left to right in the order of totalColumns, not by
            // column position. With totalColumns 3 and 4, the first "$" receives the sum of column
            // 3 and the second that of column 4; further "$" cells stay as they are.
            if (cellText(cell) == "$") setCell(cell, totals[next++]);
        }
    }
    return sums;
}

}
