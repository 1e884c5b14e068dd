#pragma once

#include "engine/formats.hpp"
#include "engine/identity.hpp"
#include "engine/picture.hpp"

#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

enum class ColumnKind { Text, Money };

struct FeeColumn {
    std::string field;
    ColumnKind kind;
};

// Column index of a fee table → the record field written there.
using ColumnMap = std::map<std::size_t, FeeColumn>;

// Tooth number text → the mark to write under it; empty text for no mark.
using MarkFunction = std::function<std::string(const std::string& tooth)>;

// Holds one template's content document during a generation and offers the generic fill operations.
// Every text it writes is stripped of the characters XML 1.0 forbids. It first drops what an office
// suite leaves that a filled document must not keep (its soft page breaks, and flags ODF does not
// define on checkboxes).
class TemplateFiller {
public:
    explicit TemplateFiller(xmlDoc* document, ProviderNumbers providerNumbers = {});
    ~TemplateFiller();
    TemplateFiller(const TemplateFiller&) = delete;
    TemplateFiller& operator=(const TemplateFiller&) = delete;

    xmlDoc* document() const { return document_; }
    // The signing dentist's numbers, for the fills that write them.
    const ProviderNumbers& providerNumbers() const { return providerNumbers_; }
    // form:name → checkbox model; empty until indexCheckboxes runs.
    const std::map<std::string, xmlNode*>& checkboxesByName() const { return checkboxesByName_; }
    // The control id a draw:control anchor names (form:id) → checkbox model; empty until indexCheckboxes
    // runs. Office suites renumber these ids on saving, but anchors and models keep agreeing.
    const std::map<std::string, xmlNode*>& checkboxesByControl() const { return checkboxesByControl_; }

    // Direct `table-row` children of a table, matched by local name.
    static std::vector<xmlNode*> rowsOf(xmlNode* table);
    // Direct `table-cell` children of a row; covered cells are not cells.
    static std::vector<xmlNode*> cellsOf(xmlNode* row);
    // First text:p descendant in document order, or null.
    static xmlNode* firstParagraph(xmlNode* element);
    // Trimmed character data of the cell's first paragraph; empty without one.
    static std::string cellText(xmlNode* cell);
    // The draw:control id of every control anchor inside the element, in document order.
    static std::vector<std::string> controlsIn(xmlNode* element);

    // Throws EngineError("table not found: " + name).
    xmlNode* table(const std::string& name) const;
    bool hasTable(const std::string& name) const;

    // The automatic style of the content document by that name, or null. An office suite renames the
    // automatic styles it saves, so a template edited there may lack those the fills give.
    static xmlNode* automaticStyle(xmlDoc* document, std::string_view name);

    // Replaces the first paragraph's content with the text; sets its style when one is given.
    // FieldValue and FieldValueRight are added to the document when it lacks them.
    static void setCell(xmlNode* cell, std::string_view text, std::string_view styleName = {});
    static void setParagraphText(xmlNode* paragraph, std::string_view text);

    // Every text:p of the document (with `andSpans`, every text:span too), in document order.
    std::vector<xmlNode*> paragraphs(bool andSpans = false) const;
    // Makes `text` the element's only content. What it held before is kept until the filler ends,
    // so lists of nodes taken earlier in the fill never point at freed memory.
    void replaceContent(xmlNode* element, std::string_view text);
    // A new paragraph of the style holding the text, placed just before `anchor`.
    xmlNode* insertParagraphBefore(xmlNode* anchor, std::string_view styleName, std::string_view text) const;
    // Takes the node out of the document; it is freed when the filler ends.
    void detach(xmlNode* node);

    // Appends a frame named `frameName`, `width` × `height` (ODF lengths) and anchored as a
    // character, showing the picture; the picture joins pictures(), which generation packs.
    void placePicture(xmlNode* paragraph, Picture picture, std::string_view frameName, std::string_view width,
                      std::string_view height);
    // The pictures placed so far, in placing order.
    const std::vector<Picture>& pictures() const { return pictures_; }

    // Writes each value of `values` (label → value) into the cell after the cell holding its label.
    void fillGrid(xmlNode* table, const nlohmann::ordered_json& values) const;

    // Writes marks under the tooth numbers of UpperArch and LowerArch.
    void markChart(const MarkFunction& mark) const;
    // The cells of the checkbox row belonging to the tooth-number row at `index`, or none.
    static std::optional<std::vector<xmlNode*>> markRowFor(const std::vector<xmlNode*>& rows, std::size_t index,
                                                           std::size_t cellCount);

    void indexCheckboxes();
    static void check(xmlNode* checkbox);
    // Ticks every checkbox whose form:label equals one of the values' texts exactly.
    void checkByLabel(const nlohmann::ordered_json& values) const;

    // Adds the text style DfBold that boldOptions uses.
    void addBoldStyle() const;
    // Rebuilds the cell's first paragraph as plain text with each option's first whole-word occurrence bold.
    void boldOptions(xmlNode* cell, const nlohmann::ordered_json& options) const;

    // Replaces the table's first cell with one paragraph per block of text (blocks split at blank lines).
    void fillNarrative(xmlNode* table, std::string_view text) const;

    // Rebuilds the body rows from `records` (a list) and writes the sums of `totalColumns` into the
    // total row's "$" cells. Returns the sums of the money columns that saw a record.
    std::map<std::size_t, double> fillFeeTable(xmlNode* table, const nlohmann::ordered_json& records,
                                               const ColumnMap& columns,
                                               const std::vector<std::size_t>& totalColumns = {}) const;

private:
    xmlDoc* document_;
    ProviderNumbers providerNumbers_;
    std::map<std::string, xmlNode*> checkboxesByName_;
    std::map<std::string, xmlNode*> checkboxesByControl_;
    std::vector<xmlNode*> detached_;
    std::vector<Picture> pictures_;
};

}
