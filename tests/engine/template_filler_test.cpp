/*
 * Runs TemplateFiller over small content documents built from strings and compares what the
 * document holds afterwards. The helpers cell, row and table make the markup; tableTexts, texts
 * and attributes read the result back by XPath. The filler changes the given document in place and
 * the nodes it hands out belong to that document, so the document has to stay alive while they are
 * used. Two steps depend on an earlier one: checkboxesByName is empty until indexCheckboxes has
 * run, and boldOptions writes runs in the DfBold style that addBoldStyle defines.
 */
#include "engine/template_filler.hpp"

#include "engine/error.hpp"
#include "engine/xml.hpp"
#include "tests/engine/odf_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using Json = nlohmann::ordered_json;
using testing::linesOf;
using Texts = std::vector<std::string>;
using TableTexts = std::vector<Texts>;

// Each piece but the last ends in a space, because the pieces are joined into one run of
// attributes and XML needs a space between them.
constexpr const char* NAMESPACES = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                                   R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                                   R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                                   R"(xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" )"
                                   R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
                                   R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                                   R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
                                   R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
                                   R"(xmlns:xlink="http://www.w3.org/1999/xlink")";

// A content document whose body holds `body`.
XmlDocument contentDocument(const std::string& body,
                            const std::string& automaticStyles = "<office:automatic-styles/>") {
    return parseXml(std::string("<office:document-content ") + NAMESPACES + R"( office:version="1.3">)" +
                    automaticStyles + "<office:body><office:text>" + body +
                    "</office:text></office:body></office:document-content>");
}

// cell escapes its text, and row passes plain texts through it. table takes finished row markup
// instead, and its name goes into an attribute as it is.
std::string cell(const std::string& text) {
    return "<table:table-cell><text:p>" + escapeXml(text) + "</text:p></table:table-cell>";
}

std::string row(const Texts& texts) {
    std::string cells;
    for (const auto& text : texts) cells += cell(text);
    return "<table:table-row>" + cells + "</table:table-row>";
}

std::string table(const std::string& name, const std::string& rows) {
    return R"(<table:table table:name=")" + name + R"(">)" + rows + "</table:table>";
}

// The cell text of every cell, row by row, as the document reads now.
TableTexts tableTexts(xmlDoc* document, const std::string& name) {
    TableTexts rows;
    // Takes direct rows and cells only: a row inside table-header-rows and covered cells do not
    // appear. The texts are not trimmed, so a label's own blanks show up in what is compared.
    for (xmlNode* tableRow : xpathAll(document, "//table:table[@table:name='" + name + "']/table:table-row")) {
        Texts cells;
        for (xmlNode* tableCell : xpathAll(document, "table:table-cell", tableRow))
            cells.push_back(nodeText(tableCell));
        rows.push_back(cells);
    }
    return rows;
}

Texts texts(xmlDoc* document, const std::string& expression) {
    Texts found;
    for (xmlNode* node : xpathAll(document, expression)) found.push_back(linesOf(node));
    return found;
}

Texts attributes(xmlDoc* document, const std::string& expression, const char* prefix, const char* name) {
    Texts found;
    for (xmlNode* node : xpathAll(document, expression)) found.push_back(attribute(node, prefix, name));
    return found;
}

// Counts the xmlns declarations on the node and on every element below it. A node written with a
// declaration of its own, though the root already has it, raises the count.
size_t namespaceDeclarations(const xmlNode* node) {
    size_t count = 0;
    for (const xmlNs* declaration = node->nsDef; declaration; declaration = declaration->next) ++count;
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) count += namespaceDeclarations(child);
    return count;
}

// --- Finding tables, rows, cells and paragraphs ---

TEST(TemplateFillerTables, FindsATableByItsName) {
    auto document = contentDocument(table("Other", row({"a"})) + table("PatientInfo", row({"b"})));
    TemplateFiller filler(document.get());
    EXPECT_EQ(attribute(filler.table("PatientInfo"), "table", "name"), "PatientInfo");
    EXPECT_TRUE(filler.hasTable("PatientInfo"));
    EXPECT_FALSE(filler.hasTable("patientinfo"));
}

TEST(TemplateFillerTables, AnAbsentTableFailsWithItsName) {
    auto document = contentDocument(table("PatientInfo", row({"a"})));
    TemplateFiller filler(document.get());
    EXPECT_FALSE(filler.hasTable("Narrative"));
    try {
        filler.table("Narrative");
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "table not found: Narrative");
    }
}

TEST(TemplateFillerTables, MatchesByNamespaceNotByPrefix) {
    // The same namespaces under other prefixes, with office as the default one. fillGrid has to
    // find the table, its rows, cells and paragraphs by namespace for the value to arrive.
    auto document =
        parseXml(R"(<document-content xmlns="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                 R"( xmlns:t="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
                 R"( xmlns:tb="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><body><text>)"
                 R"(<tb:table tb:name="PatientInfo"><tb:table-row><tb:table-cell><t:p>Phone</t:p></tb:table-cell>)"
                 R"(<tb:table-cell><t:p/></tb:table-cell></tb:table-row></tb:table></text></body></document-content>)");
    TemplateFiller filler(document.get());
    filler.fillGrid(filler.table("PatientInfo"), Json::parse(R"({"Phone": "416-555-0100"})"));
    EXPECT_EQ(tableTexts(document.get(), "PatientInfo"), (TableTexts{{"Phone", "416-555-0100"}}));
}

TEST(TemplateFillerTables, CoveredCellsAndGroupedRowsAreNotCellsOrRows) {
    // The header row sits inside table-header-rows, so only one row is left. That row has a cell
    // three columns wide, two covered cells and "label", of which cellsOf returns two. An index
    // into cellsOf is therefore not a column number: "label" is in the fourth column but at index
    // 1.
    auto document = contentDocument(
        table("Grid", "<table:table-header-rows>" + row({"Header"}) + "</table:table-header-rows>" +
                          R"(<table:table-row><table:table-cell table:number-columns-spanned="3"><text:p>wide</text:p>)"
                          "</table:table-cell><table:covered-table-cell/><table:covered-table-cell/>" +
                          cell("label") + "</table:table-row>"));
    TemplateFiller filler(document.get());
    const auto rows = TemplateFiller::rowsOf(filler.table("Grid"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TemplateFiller::cellsOf(rows[0]).size(), 2u);
}

TEST(TemplateFillerTables, CellTextIsTheTrimmedTextOfTheFirstParagraphOnly) {
    // The first paragraph may lie deeper, here inside a list. Its own text is two blanks, "Chart",
    // "/ File" and " No." with a tab; the caption in the frame belongs to another paragraph and is
    // left out, and the control and text:s give no text. Trimmed, that makes "Chart/ File No.".
    auto document = contentDocument(
        table("Grid",
              "<table:table-row><table:table-cell><text:list><text:list-item><text:p>"
              R"(  <text:span>Chart</text:span><text:s/>/ File<draw:control draw:control="c1"/>)"
              "<draw:frame><draw:text-box><text:p>caption</text:p></draw:text-box></draw:frame> No.\t</text:p>"
              "</text:list-item></text:list><text:p>second paragraph</text:p></table:table-cell>"
              "<table:table-cell/></table:table-row>"));
    TemplateFiller filler(document.get());
    const auto cells = TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Grid"))[0]);
    EXPECT_EQ(TemplateFiller::cellText(cells[0]), "Chart/ File No.");
    // A cell without a paragraph has empty text and a null first paragraph, so callers have to
    // check the pointer before use.
    EXPECT_EQ(TemplateFiller::cellText(cells[1]), "");
    EXPECT_EQ(TemplateFiller::firstParagraph(cells[1]), nullptr);
}

// --- Writing text ---

TEST(TemplateFillerWriting, SetCellReplacesTheFirstParagraphOnly) {
    auto document = contentDocument(
        table("Grid",
              "<table:table-row><table:table-cell>"
              R"(<text:p text:style-name="P1"><text:span>old</text:span><text:line-break/>)"
              R"(<draw:control draw:control="c1"/>text</text:p><text:p>kept</text:p></table:table-cell>)"
              "</table:table-row>"));
    TemplateFiller filler(document.get());
    xmlNode* target = TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Grid"))[0])[0];

    // Everything inside the paragraph goes, the control too, but its own style stays unless a
    // style is passed. The second paragraph is not touched.
    TemplateFiller::setCell(target, "new");
    EXPECT_EQ(texts(document.get(), "//table:table-cell/text:p"), (Texts{"new", "kept"}));
    EXPECT_TRUE(xpathAll(document.get(), "//table:table-cell/text:p[1]/*").empty());
    EXPECT_EQ(attributes(document.get(), "//table:table-cell/text:p[1]", "text", "style-name"), (Texts{"P1"}));

    TemplateFiller::setCell(target, "styled", "FieldValue");
    EXPECT_EQ(attributes(document.get(), "//table:table-cell/text:p[1]", "text", "style-name"), (Texts{"FieldValue"}));
}

TEST(TemplateFillerWriting, TextIsWrittenAsGivenWithItsLinesAndWithoutCharactersXmlForbids) {
    auto document = contentDocument(R"(<text:p text:style-name="Body">old</text:p>)");
    xmlNode* paragraph = xpathFirst(document.get(), "//text:p");
    // \n, \r\n and \r each make one line break, so the text has four lines and three
    // text:line-break elements. \x01 and \x0b are not allowed in XML and are dropped, while "&"
    // and "<" are kept as text.
    TemplateFiller::setParagraphText(paragraph, "Line one\nLine\x01 two\x0b & <three>\r\nfour\rfive");
    EXPECT_EQ(linesOf(paragraph), "Line one\nLine two & <three>\nfour\nfive");
    EXPECT_EQ(xpathAll(document.get(), "//text:p/text:line-break").size(), 3u)
        << "a line feed in text reads as a space";
    EXPECT_EQ(attribute(paragraph, "text", "style-name"), "Body");
    EXPECT_NO_THROW(parseXml(serializeXml(document)));
}

TEST(TemplateFillerWriting, SetCellOnACellWithoutParagraphWritesNothing) {
    auto document = contentDocument(table("Grid", "<table:table-row><table:table-cell/></table:table-row>"));
    TemplateFiller filler(document.get());
    TemplateFiller::setCell(TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Grid"))[0])[0], "value");
    EXPECT_TRUE(xpathAll(document.get(), "//text:p").empty());
}

// --- Label/value grids ---

TEST(TemplateFillerGrid, WritesValuesAfterTheirLabels) {
    struct Case {
        const char* values;
        Texts expected;
    };
    // Empty and null values leave the printed text, while 0 is written. Keys must equal the
    // trimmed label exactly: case counts, and a blank in the key is not trimmed away. In the last
    // two cases the value written is itself a label, "Phone". It must not be read as one, or the
    // number would land in the next cell, over the real label.
    const std::vector<Case> cases = {
        {R"({"Patient Name": "Ana Silva", "Phone": "416-555-0100"})",
         {"Patient Name", "Ana Silva", "Phone", "416-555-0100"}},
        {R"({"Patient Name": 0})", {"Patient Name", "0", "Phone", "as printed"}},
        {R"({"Patient Name": 12.5})", {"Patient Name", "12.5", "Phone", "as printed"}},
        {R"({"Patient Name": ""})", {"Patient Name", "as printed", "Phone", "as printed"}},
        {R"({"Patient Name": null})", {"Patient Name", "as printed", "Phone", "as printed"}},
        {R"({})", {"Patient Name", "as printed", "Phone", "as printed"}},
        {R"({"patient name": "Ana"})", {"Patient Name", "as printed", "Phone", "as printed"}},
        {R"({" Patient Name": "Ana"})", {"Patient Name", "as printed", "Phone", "as printed"}},
        {R"({"Patient Name": "Phone", "Phone": "416-555-0100"})", {"Patient Name", "Phone", "Phone", "416-555-0100"}},
        {R"({"Patient Name": "Phone"})", {"Patient Name", "Phone", "Phone", "as printed"}},
    };
    for (const auto& [values, expected] : cases) {
        SCOPED_TRACE(values);
        auto document =
            contentDocument(table("PatientInfo", row({"Patient Name", "as printed", "Phone", "as printed"})));
        TemplateFiller filler(document.get());
        filler.fillGrid(filler.table("PatientInfo"), Json::parse(values));
        EXPECT_EQ(tableTexts(document.get(), "PatientInfo"), TableTexts{expected});
    }
}

TEST(TemplateFillerGrid, FillsBothValueCellsOfATwoLabelRow) {
    auto document = contentDocument(table("Grid", row({"A", "", "B", ""})));
    TemplateFiller filler(document.get());
    filler.fillGrid(filler.table("Grid"), Json::parse(R"({"A": "first", "B": "second"})"));
    EXPECT_EQ(tableTexts(document.get(), "Grid"), (TableTexts{{"A", "first", "B", "second"}}));
}

TEST(TemplateFillerGrid, MatchesTrimmedLabelsAndNeverReadsTheLastCell) {
    // "Relationship" is the last cell of its row, so there is no cell after it to take "Self". The
    // first label has blanks round it that are trimmed for matching but stay in the document.
    auto document = contentDocument(table("Grid", row({"  Phone\t", ""}) + row({"Notes", "", "Relationship"})));
    TemplateFiller filler(document.get());
    filler.fillGrid(filler.table("Grid"), Json::parse(R"({"Phone": "555", "Relationship": "Self"})"));
    EXPECT_EQ(tableTexts(document.get(), "Grid"), (TableTexts{{"  Phone\t", "555"}, {"Notes", "", "Relationship"}}));
}

TEST(TemplateFillerGrid, KeepsTheValueCellStyle) {
    auto document = contentDocument(
        table("Grid", "<table:table-row>" + cell("Phone") +
                          R"(<table:table-cell><text:p text:style-name="P9"/></table:table-cell></table:table-row>)"));
    TemplateFiller filler(document.get());
    filler.fillGrid(filler.table("Grid"), Json::parse(R"({"Phone": "555"})"));
    EXPECT_EQ(attributes(document.get(), "//table:table-cell[2]/text:p", "text", "style-name"), (Texts{"P9"}));
}

TEST(TemplateFillerGrid, FillsAGridWithSpannedCells) {
    // The address cell spans three columns and its covered cells are skipped, so it is still the
    // next cell after its label. "Subscriber DOB" is given an empty value and "Secondary
    // Coverage?" none; both value cells stay as printed.
    auto document = contentDocument(table(
        "PatientInfo", row({"Patient Name", "", "Date of Birth", ""}) +
                           R"(<table:table-row><table:table-cell><text:p>Patient Address</text:p></table:table-cell>)"
                           R"(<table:table-cell table:number-columns-spanned="3"><text:p/></table:table-cell>)"
                           "<table:covered-table-cell/><table:covered-table-cell/></table:table-row>" +
                           row({"Subscriber DOB", "", "Secondary Coverage?", ""})));
    TemplateFiller filler(document.get());
    filler.fillGrid(filler.table("PatientInfo"), Json::parse(R"({"Patient Name": "Ana", "Date of Birth": "July 4, 1980",
                                                            "Patient Address": "12 Main St, Toronto",
                                                            "Subscriber DOB": ""})"));
    EXPECT_EQ(tableTexts(document.get(), "PatientInfo"),
              (TableTexts{{"Patient Name", "Ana", "Date of Birth", "July 4, 1980"},
                          {"Patient Address", "12 Main St, Toronto"},
                          {"Subscriber DOB", "", "Secondary Coverage?", ""}}));
}

// --- Tooth chart ---

std::string numberRow(const Texts& teeth) { return row(teeth); }

// Each control is named by prefix and tooth, such as cbU18, so a test can tell by controlsIn which
// cell it was given. The cells hold no text, so an unmarked one reads as an empty string.
std::string checkboxRow(const std::string& prefix, const Texts& teeth) {
    std::string cells;
    for (const auto& tooth : teeth)
        cells += R"(<table:table-cell><text:p><draw:control draw:control=")" + prefix + tooth +
                 R"("/></text:p></table:table-cell>)";
    return "<table:table-row>" + cells + "</table:table-row>";
}

// Two cells of eight columns each, with seven covered cells after each: sixteen columns wide, but
// only two cells to the filler. That is what keeps this row from being taken as a row for marks.
std::string quadrantRow(const std::string& left, const std::string& right) {
    const std::string covered =
        "<table:covered-table-cell/><table:covered-table-cell/><table:covered-table-cell/><table:covered-table-cell/>"
        "<table:covered-table-cell/><table:covered-table-cell/><table:covered-table-cell/>";
    return R"(<table:table-row><table:table-cell table:number-columns-spanned="8"><text:p>)" + left +
           "</text:p></table:table-cell>" + covered + R"(<table:table-cell table:number-columns-spanned="8"><text:p>)" +
           right + "</text:p></table:table-cell>" + covered + "</table:table-row>";
}

// Left to right as on the chart, so the index is the column: tooth 18 is at 0, 11 at 7 and 21 at
// 8. In the lower arch below, 46 is at 2 and 36 at 13.
const Texts UPPER_TEETH = {"18", "17", "16", "15", "14", "13", "12", "11",
                           "21", "22", "23", "24", "25", "26", "27", "28"};
const Texts LOWER_TEETH = {"48", "47", "46", "45", "44", "43", "42", "41",
                           "31", "32", "33", "34", "35", "36", "37", "38"};

// The chart as the predetermination templates lay it out.
std::string shippedChart() {
    // The lower arch is laid out the other way up: its checkboxes stand above the numbers. So the
    // row for marks is the one after the numbers in the upper table and the one before them in the
    // lower.
    return table("UpperArch", quadrantRow("UPPER RIGHT — Q1", "UPPER LEFT — Q2") + numberRow(UPPER_TEETH) +
                                  checkboxRow("cbU", UPPER_TEETH)) +
           table("LowerArch", checkboxRow("cbL", LOWER_TEETH) + numberRow(LOWER_TEETH) +
                                  quadrantRow("LOWER RIGHT — Q4", "LOWER LEFT — Q3"));
}

Texts marksAt(const std::vector<std::pair<size_t, std::string>>& marks) {
    Texts row(16);
    for (const auto& [index, mark] : marks) row[index] = mark;
    return row;
}

// An empty result means no mark. Of the 32 teeth in the chart three get one: 18 in the upper arch,
// 36 and 46 in the lower.
std::string treatedOrMissing(const std::string& tooth) {
    if (tooth == "36") return "◆";
    if (tooth == "46" || tooth == "18") return "✗";
    return {};
}

TEST(TemplateFillerChart, MarksGoIntoTheCheckboxRowOfEachArch) {
    auto document = contentDocument(shippedChart());
    TemplateFiller filler(document.get());
    filler.markChart(treatedOrMissing);

    const TableTexts upper = tableTexts(document.get(), "UpperArch");
    EXPECT_EQ(upper[0], (Texts{"UPPER RIGHT — Q1", "UPPER LEFT — Q2"}));
    EXPECT_EQ(upper[1], UPPER_TEETH);
    EXPECT_EQ(upper[2], marksAt({{0, "✗"}}));

    const TableTexts lower = tableTexts(document.get(), "LowerArch");
    EXPECT_EQ(lower[0], marksAt({{2, "✗"}, {13, "◆"}}));
    EXPECT_EQ(lower[1], LOWER_TEETH);
    EXPECT_EQ(lower[2], (Texts{"LOWER RIGHT — Q4", "LOWER LEFT — Q3"}));
}

TEST(TemplateFillerChart, AMarkedCellShowsOnlyTheMarkInFieldValue) {
    auto document = contentDocument(shippedChart());
    TemplateFiller filler(document.get());
    filler.markChart(treatedOrMissing);
    EXPECT_EQ(attributes(document.get(), "//text:p[. = '◆' or . = '✗']", "text", "style-name"),
              (Texts{"FieldValue", "FieldValue", "FieldValue"}));
    // A mark replaces the whole paragraph, its control included, so the three marked cells leave
    // 29 of 32 controls.
    EXPECT_EQ(xpathAll(document.get(), "//draw:control").size(), 32u - 3u);
}

TEST(TemplateFillerChart, LeavesTheDocumentAloneWithoutMarksOrArchTables) {
    struct Case {
        std::string body;
        MarkFunction mark;
    };
    // A mark function that marks nothing, and a document without the arch tables. Comparing the
    // serialized text catches any change, even one that the cell texts would not show.
    const std::vector<Case> cases = {
        {shippedChart(), [](const std::string&) { return std::string(); }},
        {table("ProcedureCodes", row({"Tooth", "Code"})), treatedOrMissing},
    };
    for (const auto& [body, mark] : cases) {
        auto document = contentDocument(body);
        const std::string before = serializeXml(document);
        TemplateFiller(document.get()).markChart(mark);
        EXPECT_EQ(serializeXml(document), before);
    }
}

TEST(TemplateFillerChart, ANumberRowWithoutASuitableNeighbourGetsNoMarks) {
    // Next to another number row, or to a row with fewer cells, there is nowhere to mark.
    auto document =
        contentDocument(table("UpperArch", numberRow(UPPER_TEETH) + numberRow(UPPER_TEETH) + quadrantRow("Q1", "Q2")));
    TemplateFiller filler(document.get());
    filler.markChart(treatedOrMissing);
    EXPECT_EQ(tableTexts(document.get(), "UpperArch"), (TableTexts{UPPER_TEETH, UPPER_TEETH, {"Q1", "Q2"}}));
}

TEST(TemplateFillerChart, MarkRowForPrefersTheNextRowThenThePreviousOne) {
    auto document = contentDocument(table("Chart", checkboxRow("a", UPPER_TEETH) + numberRow(UPPER_TEETH) +
                                                       checkboxRow("b", UPPER_TEETH) + quadrantRow("Q1", "Q2")));
    TemplateFiller filler(document.get());
    const auto rows = TemplateFiller::rowsOf(filler.table("Chart"));
    // Rows 0 and 2 would both do for the number row at index 1; b18 shows that the one after it
    // wins. In the last check, for 17 cells beside row 2, the neighbours have 2 and 16 cells, so
    // there is no row.
    const auto next = TemplateFiller::markRowFor(rows, 1, 16);
    ASSERT_TRUE(next);
    EXPECT_EQ(TemplateFiller::controlsIn((*next)[0]), (Texts{"b18"}));
    EXPECT_FALSE(TemplateFiller::markRowFor(rows, 2, 17));
}

// --- Checkboxes ---

std::string checkboxForm() {
    // Holds the awkward labels: one shared by two boxes, one that is a number, one on a box
    // already set to unchecked, and a box with no label at all.
    return "<office:forms><form:form form:name=\"Form\">"
           R"(<form:checkbox form:name="periapical" form:label="Periapical radiograph"/>)"
           R"(<form:checkbox form:name="other" form:label="Other supporting doc" form:current-state="unchecked"/>)"
           R"(<form:checkbox form:name="three" form:label="3"/>)"
           R"(<form:checkbox form:name="no1" form:label="No"/>)"
           R"(<form:checkbox form:name="no2" form:label="No"/>)"
           R"(<form:checkbox form:name="unlabelled"/>)"
           "</form:form></office:forms>";
}

TEST(TemplateFillerCheckboxes, CheckByLabelTicksEveryBoxWithAnEqualLabel) {
    struct Case {
        const char* values;
        Texts ticked;
    };
    // Labels are compared as they are, without trimming or ignoring case. The number 3 matches the
    // label "3", and "No" ticks both boxes that carry it. Null and empty entries tick nothing, not
    // even the box without a label, and a bare string in place of a list is ignored.
    const std::vector<Case> cases = {
        {R"(["Other supporting doc"])", {"other"}},
        {R"([" Other supporting doc"])", {}},
        {R"(["other supporting doc"])", {}},
        {R"(["Other: ___ see attached note"])", {}},
        {R"(["No"])", {"no1", "no2"}},
        {R"([3])", {"three"}},
        {R"([null, "", "Periapical radiograph"])", {"periapical"}},
        {R"([""])", {}},
        {R"("Periapical radiograph")", {}},
        {R"([])", {}},
    };
    for (const auto& [values, ticked] : cases) {
        SCOPED_TRACE(values);
        auto document = contentDocument(checkboxForm());
        TemplateFiller(document.get()).checkByLabel(Json::parse(values));
        EXPECT_EQ(attributes(document.get(), "//form:checkbox[@form:current-state='checked' and @form:state='checked']",
                             "form", "name"),
                  ticked);
        // The query above needs both state attributes; this count catches a box that was given
        // current-state alone.
        EXPECT_EQ(xpathAll(document.get(), "//form:checkbox[@form:current-state='checked']").size(), ticked.size());
    }
}

TEST(TemplateFillerCheckboxes, IndexKeepsTheLastBoxOfEachName) {
    auto document = contentDocument(
        "<office:forms><form:form>"
        R"(<form:checkbox form:name="cb1" form:label="first"/>)"
        R"(<form:checkbox form:name="cb1" form:label="second"/>)"
        R"(<form:checkbox form:label="nameless"/>)"
        "</form:form></office:forms>");
    TemplateFiller filler(document.get());
    // The map is filled by indexCheckboxes, so asking before that gives an empty map. Of two boxes
    // named cb1 the later wins, and a box without a name is kept under the empty string.
    EXPECT_TRUE(filler.checkboxesByName().empty());
    filler.indexCheckboxes();
    ASSERT_EQ(filler.checkboxesByName().size(), 2u);
    EXPECT_EQ(attribute(filler.checkboxesByName().at("cb1"), "form", "label"), "second");
    EXPECT_EQ(attribute(filler.checkboxesByName().at(""), "form", "label"), "nameless");
}

TEST(TemplateFillerCheckboxes, ControlsInListsControlIdsInDocumentOrder) {
    auto document = contentDocument(R"(<text:p><draw:control draw:control="c2"/> Yes <text:span>)"
                                    R"(<draw:control draw:control="c1"/></text:span><draw:control/></text:p>)");
    EXPECT_EQ(TemplateFiller::controlsIn(xpathFirst(document.get(), "//text:p")), (Texts{"c2", "c1", ""}));
}

// --- Bold options ---

TEST(TemplateFillerBold, AddBoldStyleAppendsTheDfBoldTextStyle) {
    auto document = contentDocument("");
    TemplateFiller filler(document.get());
    filler.addBoldStyle();
    EXPECT_EQ(xpathAll(document.get(),
                       "//office:automatic-styles/style:style[@style:name='DfBold' and @style:family='text']"
                       "/style:text-properties[@fo:font-weight='bold']")
                  .size(),
              1u);

    // Without an automatic-styles element there is no place for the style, and the document is
    // left as it was.
    auto withoutStyles = contentDocument("", "");
    const std::string before = serializeXml(withoutStyles);
    TemplateFiller(withoutStyles.get()).addBoldStyle();
    EXPECT_EQ(serializeXml(withoutStyles), before);
}

// Paragraph text with each bold run in brackets.
std::string markedText(xmlNode* paragraph) {
    // Any child that is neither text nor a DfBold span adds "{unexpected}", so a control or
    // another span left in the paragraph makes the comparison fail.
    std::string text;
    for (xmlNode* child = paragraph->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            text += nodeText(child);
        else if (isElement(child, "text", "span") && attribute(child, "text", "style-name") == "DfBold")
            text += "[" + nodeText(child) + "]";
        else
            text += "{unexpected}";
    }
    return text;
}

TEST(TemplateFillerBold, BoldsTheFirstWholeWordOccurrenceOfEachOption) {
    struct Case {
        std::string paragraph;
        Texts options;
        std::string expected;
    };
    // Reads as "Vital RCT completed RCT planned Symptomatic". The results expected for it never
    // hold "{unexpected}", even where no option matches, so boldOptions has to write the paragraph
    // anew as plain text and bold runs.
    const std::string findings = R"(<draw:control draw:control="c1"/>Vital RCT completed <text:s/>)"
                                 R"(<draw:control draw:control="c2"/>RCT planned <text:span>Symptomatic</text:span>)";
    // Options are trimmed and matched without regard to case, accented letters included. A hit
    // needs a word edge where the option itself begins or ends in a letter: "RC" is not found in
    // "RCT" nor "Vital" in "Vitality", yet "crown (replacement)" is found before an "s". "Vital
    // RCT" and "RCT completed" overlap in "RCT" and become one bold run. "RCT" is bolded once, at
    // its first place, and "+" and brackets are plain characters.
    const std::vector<Case> cases = {
        {findings, {"rct planned"}, "Vital RCT completed [RCT planned] Symptomatic"},
        {findings, {"RCT"}, "Vital [RCT] completed RCT planned Symptomatic"},
        {findings, {"Pulpitis"}, "Vital RCT completed RCT planned Symptomatic"},
        {findings, {"  symptomatic\t"}, "Vital RCT completed RCT planned [Symptomatic]"},
        {findings, {"RC", "ital"}, "Vital RCT completed RCT planned Symptomatic"},
        {findings, {"Vital RCT", "RCT completed"}, "[Vital RCT completed] RCT planned Symptomatic"},
        {findings, {"", "   "}, "Vital RCT completed RCT planned Symptomatic"},
        {"Vitality test, Vital", {"Vital"}, "Vitality test, [Vital]"},
        {"New crown (replacement)s", {"Crown (replacement)"}, "New [crown (replacement)]s"},
        {"Carie évidente", {"ÉVIDENTE"}, "Carie [évidente]"},
        {"a.b a+b", {"a+b"}, "a.b [a+b]"},
    };
    for (const auto& [paragraph, options, expected] : cases) {
        SCOPED_TRACE(expected);
        auto document = contentDocument(table("Findings", "<table:table-row><table:table-cell><text:p>" + paragraph +
                                                              "</text:p></table:table-cell></table:table-row>"));
        TemplateFiller filler(document.get());
        filler.boldOptions(TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Findings"))[0])[0], options);
        EXPECT_EQ(markedText(xpathFirst(document.get(), "//text:p")), expected);
    }
}

TEST(TemplateFillerBold, ACellWithoutParagraphIsLeftAlone) {
    auto document = contentDocument(table("Findings", "<table:table-row><table:table-cell/></table:table-row>"));
    TemplateFiller filler(document.get());
    filler.boldOptions(TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Findings"))[0])[0], Texts{"Vital"});
    EXPECT_TRUE(xpathAll(document.get(), "//table:table-cell/*").empty());
}

// --- Narrative ---

std::string narrativeTable(const std::string& paragraphStyle) {
    const std::string style = paragraphStyle.empty() ? "" : R"( text:style-name=")" + paragraphStyle + R"(")";
    // Five empty paragraphs, more than any test here writes, so one left over from the template
    // would show up in the result.
    std::string paragraphs;
    for (int index = 0; index < 5; ++index) paragraphs += "<text:p" + style + "/>";
    return table("Narrative",
                 "<table:table-row><table:table-cell>" + paragraphs + "</table:table-cell></table:table-row>");
}

TEST(TemplateFillerNarrative, GivesOneParagraphPerBlock) {
    struct Case {
        std::string text;
        Texts paragraphs;
    };
    // A line that is empty or holds only blanks ends a block, and several in a row count once.
    // Blocks are trimmed at both ends; a single line end inside one becomes a line break. In the
    // last case the line with only blanks and a tab divides "one" from "two", and "\r\n\r\n"
    // divides "two" from "three". Text with no block still gives one empty paragraph, so the cell
    // keeps one.
    const std::vector<Case> cases = {
        {"First block.\n\nSecond block.", {"First block.", "Second block."}},
        {"Line one\nLine two", {"Line one\nLine two"}},
        {"", {""}},
        {"  \n\n  ", {""}},
        {"  one \n \t \n\n\n two  \r\n\r\nthree\n", {"one", "two", "three"}},
    };
    for (const auto& [text, paragraphs] : cases) {
        SCOPED_TRACE(text);
        auto document = contentDocument(narrativeTable("P5"));
        TemplateFiller filler(document.get());
        filler.fillNarrative(filler.table("Narrative"), text);
        EXPECT_EQ(texts(document.get(), "//table:table-cell/*"), paragraphs);
        EXPECT_EQ(attributes(document.get(), "//table:table-cell/text:p", "text", "style-name"),
                  Texts(paragraphs.size(), "P5"));
    }
}

TEST(TemplateFillerNarrative, ParagraphsHaveNoStyleWhenTheTemplateHadNone) {
    auto document = contentDocument(narrativeTable(""));
    TemplateFiller filler(document.get());
    filler.fillNarrative(filler.table("Narrative"), "a\n\nb");
    EXPECT_EQ(texts(document.get(), "//table:table-cell/text:p"), (Texts{"a", "b"}));
    EXPECT_TRUE(xpathAll(document.get(), "//text:p[@text:style-name]").empty());
}

TEST(TemplateFillerNarrative, ATableWithoutACellIsRefused) {
    for (const std::string& rows :
         {std::string(), std::string("<table:table-row><table:covered-table-cell/></table:table-row>")}) {
        auto document = contentDocument(table("Narrative", rows));
        TemplateFiller filler(document.get());
        EXPECT_THROW(filler.fillNarrative(filler.table("Narrative"), "text"), EngineError);
    }
}

// --- Fee tables ---

std::string totalRow() {
    // The label spans the first three columns, so to the filler this row has four cells: label,
    // "$", "$" and an empty one. The fee column, 3 in the body rows, is at index 1 here.
    return R"(<table:table-row><table:table-cell table:number-columns-spanned="3"><text:p>TOTAL ESTIMATED FEE</text:p>)"
           "</table:table-cell><table:covered-table-cell/><table:covered-table-cell/>" +
           cell("$") + cell("$") + cell("") + "</table:table-row>";
}

const Texts HEADER = {"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"};
const Texts TOTAL_LABEL = {"TOTAL ESTIMATED FEE"};

Texts totals(const std::string& fee, const std::string& labFee) { return {"TOTAL ESTIMATED FEE", fee, labFee, ""}; }

// The six columns of a procedure-fee table.
const ColumnMap FEE_COLUMNS = {
    {0, {"tooth", ColumnKind::Text}}, {1, {"code", ColumnKind::Text}},     {2, {"description", ColumnKind::Text}},
    {3, {"fee", ColumnKind::Money}},  {4, {"lab_fee", ColumnKind::Money}}, {5, {"units", ColumnKind::Text}},
};

// Header, prototype, sample rows and total row, as the predetermination templates carry them.
std::string procedureCodes(bool withTotal = true) {
    // None of the rows between header and total may outlast a fill as they are: the examples in
    // them would read as real procedures.
    return table("ProcedureCodes", row(HEADER) + row({"", "", "", "$", "$", ""}) +
                                       row({"", "", "e.g., 27211 – Crown, porcelain/ceramic", "$", "$", ""}) +
                                       row({"", "", "e.g., 79601 – Laboratory procedures", "$", "$", ""}) +
                                       row({"", "", "", "$", "$", ""}) + (withTotal ? totalRow() : ""));
}

std::map<size_t, double> fillFees(xmlDoc* document, const char* records, bool withTotals = true) {
    TemplateFiller filler(document);
    return filler.fillFeeTable(filler.table("ProcedureCodes"), Json::parse(records), FEE_COLUMNS,
                               withTotals ? std::vector<size_t>{3, 4} : std::vector<size_t>{});
}

TEST(TemplateFillerFees, NoRecordsLeaveHeaderAndZeroTotals) {
    auto document = contentDocument(procedureCodes());
    // With no records the returned map is empty, though the total row still gets $0.00 in both
    // cells; callers must not expect a key per column.
    EXPECT_TRUE(fillFees(document.get(), "[]").empty());
    EXPECT_EQ(tableTexts(document.get(), "ProcedureCodes"), (TableTexts{HEADER, totals("$0.00", "$0.00")}));
}

TEST(TemplateFillerFees, AMissingLabFeeStaysEmptyAndTotalsZero) {
    auto document = contentDocument(procedureCodes());
    const auto sums = fillFees(document.get(), R"([{"fee": "150"}])");
    // The missing lab fee leaves an empty cell, not the template's "$", and counts as 0 in the
    // sum, which is still returned under column 4.
    EXPECT_EQ(tableTexts(document.get(), "ProcedureCodes"),
              (TableTexts{HEADER, {"", "", "", "$150.00", "", ""}, totals("$150.00", "$0.00")}));
    EXPECT_EQ(sums, (std::map<size_t, double>{{3, 150.0}, {4, 0.0}}));
}

TEST(TemplateFillerFees, WritesEachRecordInOrderWithTotals) {
    auto document = contentDocument(procedureCodes());
    // Amounts may be numbers or text with "$" and commas. "abc" is written as $0.00 and adds
    // nothing, and null leaves its cell empty. The fees come to 1234.5 + 0 − 34.5 = 1200 and the
    // lab fees to 1000 + 0.25 = 1000.25. The minus sign stands after the dollar sign.
    const auto sums = fillFees(document.get(), R"([
        {"tooth": "36", "code": "27211", "description": "Crown", "fee": 1234.5, "lab_fee": "$1,000", "units": 1},
        {"tooth": 46, "code": null, "fee": "abc", "lab_fee": 0.25, "units": "2"},
        {"tooth": "11", "description": "Refund", "fee": -34.5}])");
    EXPECT_EQ(tableTexts(document.get(), "ProcedureCodes"),
              (TableTexts{HEADER,
                          {"36", "27211", "Crown", "$1,234.50", "$1,000.00", "1"},
                          {"46", "", "", "$0.00", "$0.25", "2"},
                          {"11", "", "Refund", "$-34.50", "", ""},
                          totals("$1,200.00", "$1,000.25")}));
    EXPECT_EQ(sums, (std::map<size_t, double>{{3, 1200.0}, {4, 1000.25}}));
}

TEST(TemplateFillerFees, WrittenCellsTakeTheFieldStyles) {
    auto document = contentDocument(procedureCodes());
    fillFees(document.get(), R"([{"tooth": "36", "fee": 10}])");
    // XPath counts from 1, so row 2 is the first row under the header and row 3 is the total row,
    // whose own paragraphs get no style.
    const std::string bodyRow = "//table:table-row[2]/table:table-cell";
    EXPECT_EQ(attributes(document.get(), bodyRow + "/text:p", "text", "style-name"),
              (Texts{"FieldValue", "FieldValue", "FieldValue", "FieldValueRight", "FieldValueRight", "FieldValue"}));
    EXPECT_TRUE(xpathAll(document.get(), "//table:table-row[3]//text:p[@text:style-name]").empty());
}

TEST(TemplateFillerFees, WithoutATotalRowCopiesGoLast) {
    auto document = contentDocument(procedureCodes(false));
    // With no total row to stop at, the rows are added at the end, still in record order and with
    // no row of totals made up.
    fillFees(document.get(), R"([{"code": "27211"}, {"code": "79601"}])");
    EXPECT_EQ(tableTexts(document.get(), "ProcedureCodes"),
              (TableTexts{HEADER, {"", "27211", "", "", "", ""}, {"", "79601", "", "", "", ""}}));
}

TEST(TemplateFillerFees, TotalsGoIntoDollarCellsOnlyAsFarAsTheyReach) {
    auto withoutColumns = contentDocument(procedureCodes());
    fillFees(withoutColumns.get(), R"([{"fee": 5}])", false);
    EXPECT_EQ(tableTexts(withoutColumns.get(), "ProcedureCodes").back(), totals("$", "$"));

    auto extraTotal = contentDocument(procedureCodes());
    TemplateFiller filler(extraTotal.get());
    // Sums go into the "$" cells in the order of this list, not by column: the first cell takes
    // column 4, $2.00, and the second column 3, $5.00. The third item finds no cell left and is
    // dropped.
    filler.fillFeeTable(filler.table("ProcedureCodes"), Json::parse(R"([{"fee": 5, "lab_fee": 2}])"), FEE_COLUMNS,
                        {4, 3, 4});
    EXPECT_EQ(tableTexts(extraTotal.get(), "ProcedureCodes").back(), totals("$2.00", "$5.00"));
}

TEST(TemplateFillerFees, ATemplateWithoutPrototypeOrCellsIsRefusedUnchanged) {
    // The first table has only a header and a total row, so there is nothing to copy. The second
    // has a prototype of four cells, while FEE_COLUMNS reaches index 5.
    const std::vector<std::string> faulty = {
        table("ProcedureCodes", row(HEADER) + totalRow()),
        table("ProcedureCodes", row(HEADER) + row({"", "", "", "$"}) + totalRow()),
    };
    for (const auto& body : faulty) {
        auto document = contentDocument(body);
        const std::string before = serializeXml(document);
        // The refusal has to come before any change, which the comparison of the serialized text
        // shows. The same document then takes an empty list, as no prototype is needed when there
        // is nothing to copy.
        EXPECT_THROW(fillFees(document.get(), R"([{"fee": 1}])"), EngineError);
        EXPECT_EQ(serializeXml(document), before);
        EXPECT_NO_THROW(fillFees(document.get(), "[]"));
    }
}

// --- Namespaces of written markup ---

TEST(TemplateFillerNamespaces, WrittenMarkupReusesTheDocumentDeclarations) {
    auto document =
        contentDocument(procedureCodes() + narrativeTable("P5") + table("Findings", row({"Vital RCT planned"})));
    // The root already declares the namespaces used by the style, the bold run, the paragraphs and
    // the fee rows, so writing them must not add a single xmlns. New nodes have to point at the
    // root's declarations.
    const size_t declarations = namespaceDeclarations(xmlDocGetRootElement(document.get()));
    TemplateFiller filler(document.get());
    filler.addBoldStyle();
    filler.boldOptions(TemplateFiller::cellsOf(TemplateFiller::rowsOf(filler.table("Findings"))[0])[0], Texts{"RCT"});
    filler.fillNarrative(filler.table("Narrative"), "a\n\nb");
    filler.fillFeeTable(filler.table("ProcedureCodes"), Json::parse(R"([{"fee": 1}, {"fee": 2}])"), FEE_COLUMNS,
                        {3, 4});
    EXPECT_EQ(namespaceDeclarations(xmlDocGetRootElement(document.get())), declarations);
}

}
}
