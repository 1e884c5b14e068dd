#pragma once

#include "engine/formats.hpp"
#include "engine/standard_fields.hpp"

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

// Tooth number text → the mark to write under it; empty text for no mark.
using MarkFunction = std::function<std::string(const std::string& tooth)>;

// Holds one template's content document during a generation and offers the generic fill operations.
// Every text it writes is stripped of the characters XML 1.0 forbids.
class TemplateFiller {
public:
    explicit TemplateFiller(xmlDoc* document);

    xmlDoc* doc() const { return document_; }
    // form:name → checkbox model; empty until indexCheckboxes runs.
    const std::map<std::string, xmlNode*>& cbByName() const { return checkboxesByName_; }

    // Direct `table-row` children of a table, matched by local name.
    static std::vector<xmlNode*> rowsOf(xmlNode* table);
    // Direct `table-cell` children of a row; covered cells are not cells.
    static std::vector<xmlNode*> cellsOf(xmlNode* row);
    // First text:p descendant in document order, or null.
    static xmlNode* firstP(xmlNode* element);
    // Trimmed character data of the cell's first paragraph; empty without one.
    static std::string cellText(xmlNode* cell);
    // The draw:control id of every control anchor inside the element, in document order.
    static std::vector<std::string> controlsIn(xmlNode* element);

    // Throws EngineError("table not found: " + name).
    xmlNode* tbl(const std::string& name) const;
    bool hasTbl(const std::string& name) const;

    // Replaces the first paragraph's content with the text; sets its style when one is given.
    static void setCell(xmlNode* cell, std::string_view text, std::string_view styleName = {});
    static void setParaText(xmlNode* paragraph, std::string_view text);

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
    std::map<std::string, xmlNode*> checkboxesByName_;
};

}
