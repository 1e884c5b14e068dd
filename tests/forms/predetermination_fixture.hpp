#pragma once

#include "engine/xml.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Reading back a filled document of the common predetermination layout.
namespace tessaline::forms::testing {

using Rows = std::vector<std::vector<std::string>>;

// The cell texts (first paragraph of each cell) of every row of the named table, header rows
// included; fails the test when the document has no such table.
Rows tableTexts(xmlDoc* document, std::string_view name);
// The cell texts of the header rows of the named table, which repeat on every page it runs onto.
Rows headerRows(xmlDoc* document, std::string_view name);
// The texts of every paragraph in the narrative box.
std::vector<std::string> narrativeParagraphs(xmlDoc* document);
// Each marked tooth of the chart with its mark, as {tooth, mark} rows in chart order.
Rows chartMarks(xmlDoc* document);
// The labels of the ticked checkboxes, in document order.
std::vector<std::string> tickedLabels(xmlDoc* document);
// The labels of the ticked checkboxes but the secondary coverage answer "No", which every record
// without secondary coverage ticks.
std::vector<std::string> tickedBesideCoverage(xmlDoc* document);
// The form:name of the ticked checkboxes, in document order.
std::vector<std::string> tickedNames(xmlDoc* document);
// The number of checkbox controls shown in the cell at `row`, `cell` of the named table.
std::size_t boxesIn(xmlDoc* document, std::string_view table, std::size_t row, std::size_t cell);
// The texts of the bold spans in the cell at `row`, `cell` of the named table.
std::vector<std::string> boldIn(xmlDoc* document, std::string_view table, std::size_t row, std::size_t cell);

// Takes the named table out of the document.
void removeTable(xmlDoc* document, std::string_view name);

// content.xml of the form's document generated from `record` on its shipped template, signed by
// Dr. Jane Roe (123456789, 54321, 042A); null when this build made no such template.
engine::XmlDocument generatedContent(const std::string& formKey, const nlohmann::ordered_json& record);

}
