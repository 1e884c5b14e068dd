/*
 * Reads plain strings and counts back out of a filled ODF content tree, so that tests need not
 * walk XML nodes themselves. Tables are found by their table:name, rows and cells through
 * TemplateFiller, and ticked checkboxes by their form:current-state. A missing table fails the
 * test in tableTexts, headerRows and removeTable, while chartMarks skips it. generatedContent
 * supplies a tree to read by filling a shipped template under a fixed dentist identity.
 */
#include "tests/forms/predetermination_fixture.hpp"

#include "engine/template_filler.hpp"
#include "forms/dispatch.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

namespace tessaline::forms::testing {

using engine::TemplateFiller;

namespace {

// The name is spliced between single quotes in the XPath, so it must not contain an apostrophe.
xmlNode* namedTable(xmlDoc* document, std::string_view name) {
    return engine::xpathFirst(document, "//table:table[@table:name='" + std::string(name) + "']");
}

// Row and cell count from zero. A missing table or an index past the end gives null without
// failing the test.
xmlNode* cellAt(xmlDoc* document, std::string_view table, std::size_t row, std::size_t cell) {
    xmlNode* found = namedTable(document, table);
    if (!found) return nullptr;
    const auto rows = TemplateFiller::rowsOf(found);
    if (row >= rows.size()) return nullptr;
    const auto cells = TemplateFiller::cellsOf(rows[row]);
    return cell < cells.size() ? cells[cell] : nullptr;
}

// One form attribute of every ticked checkbox, in document order.
std::vector<std::string> tickedAttribute(xmlDoc* document, std::string_view localName) {
    std::vector<std::string> values;
    for (xmlNode* box : engine::xpathAll(document, "//form:checkbox[@form:current-state='checked']"))
        values.push_back(engine::attribute(box, "form", localName));
    return values;
}

}

Rows tableTexts(xmlDoc* document, std::string_view name) {
    Rows rows;
    xmlNode* table = namedTable(document, name);
    if (!table) {
        ADD_FAILURE() << "no table " << name;
        return rows;
    }
    // Both paths step through direct children of the table passed as context, so rows of a table
    // nested in a cell stay out.
    for (xmlNode* row :
         engine::xpathAll(document, "table:table-header-rows/table:table-row | table:table-row", table)) {
        rows.emplace_back();
        for (xmlNode* cell : TemplateFiller::cellsOf(row)) rows.back().push_back(TemplateFiller::cellText(cell));
    }
    return rows;
}

Rows headerRows(xmlDoc* document, std::string_view name) {
    Rows rows;
    xmlNode* table = namedTable(document, name);
    if (!table) {
        ADD_FAILURE() << "no table " << name;
        return rows;
    }
    for (xmlNode* row : engine::xpathAll(document, "table:table-header-rows/table:table-row", table)) {
        rows.emplace_back();
        for (xmlNode* cell : TemplateFiller::cellsOf(row)) rows.back().push_back(TemplateFiller::cellText(cell));
    }
    return rows;
}

std::vector<std::string> narrativeParagraphs(xmlDoc* document) {
    std::vector<std::string> texts;
    // A document without this table gives an empty list, not a failure.
    for (xmlNode* paragraph : engine::xpathAll(document, "//table:table[@table:name='Narrative']//text:p"))
        texts.push_back(engine::testing::linesOf(paragraph));
    return texts;
}

// The mark sits below the tooth number in the upper arch (rows 1 and 2) and above it in the lower
// arch (rows 1 and 0).
Rows chartMarks(xmlDoc* document) {
    Rows marks;
    // The number row and the box row of each arch.
    for (const auto& [name, numbers, boxes] : {std::tuple{"UpperArch", 1u, 2u}, std::tuple{"LowerArch", 1u, 0u}}) {
        xmlNode* table = namedTable(document, name);
        if (!table) continue;
        const auto rows = TemplateFiller::rowsOf(table);
        const auto teeth = TemplateFiller::cellsOf(rows.at(numbers));
        const auto cells = TemplateFiller::cellsOf(rows.at(boxes));
        // Number and box are paired by column. Should the box row be shorter than the number row,
        // at() throws instead of reading past the end.
        for (std::size_t column = 0; column < teeth.size(); ++column) {
            const std::string mark = TemplateFiller::cellText(cells.at(column));
            if (!mark.empty()) marks.push_back({TemplateFiller::cellText(teeth[column]), mark});
        }
    }
    return marks;
}

std::vector<std::string> tickedLabels(xmlDoc* document) { return tickedAttribute(document, "label"); }

std::vector<std::string> tickedBesideCoverage(xmlDoc* document) {
    std::vector<std::string> labels = tickedLabels(document);
    // Drops every label that is exactly "No", whichever question it answers; tickedLabels keeps
    // them.
    std::erase(labels, "No");
    return labels;
}

std::vector<std::string> tickedNames(xmlDoc* document) { return tickedAttribute(document, "name"); }

std::size_t boxesIn(xmlDoc* document, std::string_view table, std::size_t row, std::size_t cell) {
    return TemplateFiller::controlsIn(cellAt(document, table, row, cell)).size();
}

std::vector<std::string> boldIn(xmlDoc* document, std::string_view table, std::size_t row, std::size_t cell) {
    std::vector<std::string> texts;
    xmlNode* found = cellAt(document, table, row, cell);
    if (!found) return texts;
    // The leading dot keeps the search inside the cell; a bare // would start from the document
    // root.
    for (xmlNode* span : engine::xpathAll(document, ".//text:span[@text:style-name='DfBold']", found))
        texts.push_back(engine::characterData(span));
    return texts;
}

void removeTable(xmlDoc* document, std::string_view name) {
    xmlNode* table = namedTable(document, name);
    // A fatal assertion returns from this function only, so the calling test carries on with the
    // failure recorded.
    ASSERT_NE(table, nullptr) << name;
    // xmlFreeNode does not detach the node, so unlinking must come first or the tree would keep
    // pointers to freed memory. Pointers into the table are invalid afterwards.
    xmlUnlinkNode(table);
    xmlFreeNode(table);
}

engine::XmlDocument generatedContent(const std::string& formKey, const nlohmann::ordered_json& record) {
    const std::string templateBytes = shippedTemplate(formKey);
    if (templateBytes.empty()) return engine::XmlDocument(nullptr);
    engine::DocumentIdentity identity;
    identity.dentist = "Dr. Jane Roe";
    identity.providerNumbers = {"123456789", "54321", "042A"};
    return packageContent(generateForm(formKey, record, identity, templateBytes));
}

}
