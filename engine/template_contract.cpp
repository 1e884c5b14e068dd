/*
 * Reads what a template offers to a fill (named tables with their widths and labels, checkboxes,
 * picture frames, placeholders) and compares two such readings. The reading checks the package
 * before it parses the content and collects from it. The comparison runs one way: it reports as
 * sentences what the needed contract holds and the offered one lacks, and extras in the offered
 * one pass silently.
 */
#include "engine/template_contract.hpp"

#include "engine/package.hpp"
#include "engine/placeholders.hpp"
#include "engine/template_filler.hpp"
#include "engine/template_package.hpp"
#include "engine/xml.hpp"

#include <algorithm>

namespace tessaline::engine {

namespace {

// Each label a grid holds: a cell with text whose next cell is empty, where the fill writes.
std::vector<std::string> gridLabels(xmlNode* table) {
    std::vector<std::string> labels;
    for (xmlNode* row : TemplateFiller::rowsOf(table)) {
        const auto cells = TemplateFiller::cellsOf(row);
        // Written as index + 1 < size because size() - 1 would wrap around on a row without cells.
        // A row's last cell is never a label. The cells "Name", "", "Phone", "" give both labels;
        // "Name", "Ann", "" gives only "Ann".
        for (std::size_t index = 0; index + 1 < cells.size(); ++index) {
            const std::string label = TemplateFiller::cellText(cells[index]);
            if (!label.empty() && TemplateFiller::cellText(cells[index + 1]).empty()) labels.push_back(label);
        }
    }
    return labels;
}

// Rows may differ in length, as when a title row has one cell above rows of six: the table then
// counts as six wide. A table without rows gives 0.
std::size_t widestRow(xmlNode* table) {
    std::size_t widest = 0;
    for (xmlNode* row : TemplateFiller::rowsOf(table)) widest = std::max(widest, TemplateFiller::cellsOf(row).size());
    return widest;
}

bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

void tableFindings(const TemplateContract& needed, const TemplateContract& offered,
                   std::vector<std::string>& findings) {
    for (const auto& [table, columns] : needed.tableColumns) {
        const auto found = offered.tableColumns.find(table);
        if (found == offered.tableColumns.end()) {
            findings.push_back("table " + table + " is missing");
            // A missing table is one finding; its columns and labels are not reported on top.
            continue;
        }
        // Only a narrower table is a finding: with 6 needed, 5 is reported and 7 passes.
        if (found->second < columns)
            findings.push_back("table " + table + " has " + std::to_string(found->second) + " columns; it needs " +
                               std::to_string(columns));
        const auto labels = offered.tableLabels.find(table);
        // at() throws when a needed table has a width but no label list; readTemplateContract sets
        // both under the same name, with an empty list where there are no labels.
        for (const std::string& label : needed.tableLabels.at(table))
            if (labels == offered.tableLabels.end() || !contains(labels->second, label))
                findings.push_back("the label " + quoted(label) + " in table " + table +
                                   " is gone or has no empty cell after it");
    }
}

// Several boxes can share a label, so one offered box with both label and name is enough, wherever
// it stands. If "No" is needed as "a" and offered only as "b", the finding is about the name;
// without any "No", it is about the label. Boxes are not counted, so one offered box can satisfy
// several equal needed ones.
void boxFindings(const TemplateContract& needed, const TemplateContract& offered, std::vector<std::string>& findings) {
    for (const LabelledBox& box : needed.boxes) {
        const auto sameLabel = [&](const LabelledBox& other) { return other.label == box.label; };
        const auto sameBox = [&](const LabelledBox& other) { return sameLabel(other) && other.name == box.name; };
        if (std::none_of(offered.boxes.begin(), offered.boxes.end(), sameLabel))
            findings.push_back("the box labelled " + quoted(box.label) + " is gone");
        else if (std::none_of(offered.boxes.begin(), offered.boxes.end(), sameBox))
            findings.push_back("the box labelled " + quoted(box.label) + " is no longer named " + quoted(box.name));
    }
}

}

TemplateContract readTemplateContract(std::string_view templateBytes) {
    return readTemplateContract(readTemplatePackage(templateBytes));
}

TemplateContract readTemplateContract(const EntryMap& entries) {
    // Comes before the two lookups below, whose results are dereferenced without a null test.
    checkTemplatePackage(entries);
    const std::string& content = *entries.find("content.xml");
    const std::string& styles = *entries.find("styles.xml");
    const XmlDocument document = parseXml(content);

    TemplateContract contract;
    for (xmlNode* table : xpathAll(document.get(), "//table:table")) {
        const std::string name = attribute(table, "table", "name");
        // Findings refer to tables by name, so unnamed ones are left out; of tables sharing a
        // name, the first in the document counts.
        if (name.empty() || contract.tableColumns.contains(name)) continue;
        contract.tableColumns[name] = widestRow(table);
        contract.tableLabels[name] = gridLabels(table);
    }
    for (xmlNode* box : xpathAll(document.get(), "//form:checkbox"))
        contract.boxes.push_back({attribute(box, "form", "name"), attribute(box, "form", "label")});
    for (xmlNode* frame : xpathAll(document.get(), "//draw:frame[@draw:name]"))
        contract.frames.push_back(attribute(frame, "draw", "name"));
    // Only the keys matter here, so an empty identity will do. A key cut in pieces by spans still
    // counts, as it does when a document is generated.
    for (const auto& [key, value] : identityPlaceholders({}))
        if (holdsPlaceholder(content, key)) contract.placeholders.push_back(key);
    // Searched in styles.xml alone, where generation replaces it; a footer key in the content does
    // not count.
    for (const auto& [key, value] : footerPlaceholders({}))
        if (holdsPlaceholder(styles, key)) contract.placeholders.push_back(key);
    return contract;
}

std::vector<std::string> contractFindings(const TemplateContract& needed, const TemplateContract& offered) {
    std::vector<std::string> findings;
    tableFindings(needed, offered, findings);
    boxFindings(needed, offered, findings);
    for (const std::string& frame : needed.frames)
        if (!contains(offered.frames, frame)) findings.push_back("the picture frame " + quoted(frame) + " is gone");
    for (const std::string& placeholder : needed.placeholders)
        if (!contains(offered.placeholders, placeholder))
            findings.push_back("the placeholder " + placeholder + " is gone");
    // A label the template repeats (each "No" box) is one finding.
    std::vector<std::string> distinct;
    // The first occurrence keeps its place. Moving is fine because each finding is visited once
    // and compared before it is moved. Boxes with one label but different names still give
    // separate findings when only the names are lost.
    for (std::string& finding : findings)
        if (!contains(distinct, finding)) distinct.push_back(std::move(finding));
    return distinct;
}

}
