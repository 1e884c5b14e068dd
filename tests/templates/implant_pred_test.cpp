// The implant predetermination's own layout: its blocks in order, its tables cell by cell and its
// 137 boxes, each found through the name its anchor gives.
#include "tests/templates/template_files.hpp"

#include "engine/template_filler.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tessaline::templates::testing {
namespace {

using engine::TemplateFiller;
using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// Googletest builds a new fixture for each test, so each opens the template afresh. content hands
// out a pointer owned by opened, valid while the fixture lives. texts and boxesIn look a table up
// by name and read its cells as text or as box names.
class ImplantLayout : public ::testing::Test {
protected:
    OpenTemplate opened = openTemplate("implant_pred");
    xmlDoc* content() const { return opened.content.get(); }
    Rows texts(std::string_view name) const {
        xmlNode* table = findTable(content(), name);
        // Records the failure without leaving, since an ASSERT macro cannot be used in a function
        // that returns a value; the caller then gets no rows.
        if (!table) ADD_FAILURE() << "no table " << name;
        return table ? tableTexts(table) : Rows{};
    }
    // The form:name of the boxes anchored in a cell, in order.
    Texts boxesIn(std::string_view name, std::size_t row, std::size_t cell) const {
        xmlNode* table = findTable(content(), name);
        if (!table) return {};
        // row and cell count from 0. at throws when either is out of range, which ends the test as
        // a failure instead of reading past the end.
        return TemplateFiller::controlsIn(TemplateFiller::cellsOf(TemplateFiller::rowsOf(table).at(row)).at(cell));
    }
};

// Both ends are included: numbered(41, 43) gives cb41, cb42 and cb43, and equal ends give a single
// name.
Texts numbered(int first, int last) {
    Texts names;
    for (int number = first; number <= last; ++number) names.push_back("cb" + std::to_string(number));
    return names;
}

TEST_F(ImplantLayout, HasItsSectionsAndTablesInOrder) {
    Texts blocks;
    // Tables are noted by name and headings by style and text; other blocks are passed over, so
    // the list pins the order of those two kinds without fixing the plain paragraphs between them.
    for (xmlNode* node : bodyBlocks(content())) {
        const std::string style = engine::attribute(node, "text", "style-name");
        if (engine::isElement(node, "table", "table"))
            blocks.push_back("table " + engine::attribute(node, "table", "name"));
        else if (style == "SectHead" || style == "DocTitle" || style == "SubTitle")
            blocks.push_back(style + "|" + characterData(node));
    }
    EXPECT_EQ(blocks, (Texts{
                          "DocTitle|IMPLANT PREDETERMINATION REQUEST",
                          "SubTitle|Please review the following treatment plan and provide predetermination of "
                          "benefits.",
                          "SectHead|Patient & Insurance Information",
                          "table PatientInfo",
                          "SectHead|Treating Dentist",
                          "table ProviderInfo",
                          "SectHead|Missing Teeth Chart",
                          "table UpperArch",
                          "table LowerArch",
                          "SectHead|Case Type & Restoration Plan",
                          "table CaseDetails",
                          "SectHead|Implant Sites & Specifications",
                          "table ImplantSites",
                          "SectHead|CBCT / Anatomical Findings",
                          "SectHead|Adjunctive Procedures",
                          "SectHead|Treatment Timeline",
                          "table TreatmentTimeline",
                          "table TimelineSummary",
                          "SectHead|Proposed Treatment & Fees",
                          "table ProcedureCodes",
                          "SectHead|Clinical Narrative & Justification",
                          "table Narrative",
                          "SectHead|Supporting Documentation Attached",
                          "SectHead|Dentist Declaration",
                          "table Signature",
                      }));
    EXPECT_EQ(styleProperty(content(), "DocTitle", "fo:border"), "0.03in solid #006400");
    EXPECT_EQ(styleProperty(content(), "DocTitle", "fo:background-color"), "#f0f7f0");
    EXPECT_EQ(styleProperty(content(), "SubTitle", "fo:font-style"), "italic");
}

TEST_F(ImplantLayout, Holds137BoxesWhoseNameIdAndXmlIdAgree) {
    const auto forms = engine::xpathAll(content(), "//office:forms/form:form");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(engine::attribute(forms[0], "form", "name"), "ImplantPredForm");
    std::set<std::string> names;
    for (xmlNode* box : engine::xpathAll(content(), "//form:checkbox"))
        names.insert(engine::attribute(box, "form", "name"));
    // The set of names hides duplicates, so the boxes themselves are counted too: a second cb5
    // with agreeing identifiers would leave the set as it is but raise this count to 138.
    EXPECT_EQ(engine::xpathAll(content(), "//form:checkbox[@form:id = @form:name and @xml:id = @form:name]").size(),
              137u);
    const Texts expected = numbered(1, 137);
    EXPECT_EQ(names, std::set<std::string>(expected.begin(), expected.end()));
    std::set<std::string> anchors;
    for (xmlNode* anchor : engine::xpathAll(content(), "//draw:control"))
        anchors.insert(engine::attribute(anchor, "draw", "control"));
    // Equal sets mean that each box is placed in the text and that no placed control names a box
    // that does not exist.
    EXPECT_EQ(anchors, names);
}

TEST_F(ImplantLayout, ChartsHaveNumbersAndAnUnlabelledBoxUnderEachTooth) {
    const Rows upper = texts("UpperArch");
    ASSERT_EQ(upper.size(), 3u);
    EXPECT_EQ(upper[0], (Texts{"UPPER RIGHT — Q1", "UPPER LEFT — Q2"}));
    EXPECT_EQ(upper[1],
              (Texts{"18", "17", "16", "15", "14", "13", "12", "11", "21", "22", "23", "24", "25", "26", "27", "28"}));
    // The lower chart mirrors the upper one: its boxes come first, then the numbers, then the
    // headings, so the box row is 0 here and 2 above.
    const Rows lower = texts("LowerArch");
    ASSERT_EQ(lower.size(), 3u);
    EXPECT_EQ(lower[1],
              (Texts{"48", "47", "46", "45", "44", "43", "42", "41", "31", "32", "33", "34", "35", "36", "37", "38"}));
    EXPECT_EQ(lower[2], (Texts{"LOWER RIGHT — Q4", "LOWER LEFT — Q3"}));
    for (std::size_t column = 0; column < 16; ++column) {
        // Column 0 is cb3 for tooth 18 and cb19 for tooth 48; column 15 is cb18 for tooth 28 and
        // cb34 for tooth 38. The boxes follow the column, not the tooth number.
        EXPECT_EQ(boxesIn("UpperArch", 2, column), Texts{"cb" + std::to_string(3 + column)});
        EXPECT_EQ(boxesIn("LowerArch", 0, column), Texts{"cb" + std::to_string(19 + column)});
    }
    // Asks that the label attribute is absent, which an empty label would not satisfy.
    EXPECT_EQ(engine::xpathAll(content(), "//form:checkbox[@form:name='cb3'][@form:label]").size(), 0u);
}

TEST_F(ImplantLayout, GridsCarryTheirLabelsAndBoxes) {
    EXPECT_EQ(texts("PatientInfo")[6][2], "Secondary Coverage?");
    EXPECT_EQ(boxesIn("PatientInfo", 6, 3), (Texts{"cb1", "cb2"}));
    const Rows details = texts("CaseDetails");
    ASSERT_EQ(details.size(), 4u);
    // The fourth cell is left out because it holds the Arch boxes, which boxesIn checks below as
    // cb41 to cb43.
    EXPECT_EQ(Texts({details[0][0], details[0][1], details[0][2]}), (Texts{"Number of Implants", "", "Arch"}));
    EXPECT_EQ(details[1], (Texts{"Implant System / Brand", "", "Edentulous Duration", ""}));
    // Two cells mean that the value spans the rest of the row, so its boxes are in cell 1 and not
    // 3.
    EXPECT_EQ(details[2].size(), 2u);
    EXPECT_EQ(details[2][0], "Surgical Approach");
    EXPECT_EQ(details[3][0], "Loading Protocol");
    EXPECT_EQ(boxesIn("CaseDetails", 0, 3), numbered(41, 43));
    EXPECT_EQ(boxesIn("CaseDetails", 2, 1), numbered(44, 49));
    EXPECT_EQ(boxesIn("CaseDetails", 3, 1), numbered(50, 53));
    EXPECT_EQ(texts("TimelineSummary"), (Rows{{"Treatment Start Date", "", "Estimated Completion", ""},
                                              {"Total Case Duration", "", "Number of Visits", ""}}));
    xmlNode* table = findTable(content(), "CaseDetails");
    EXPECT_EQ(engine::attribute(table, "table", "style-name"), "PInfoTbl");
}

TEST_F(ImplantLayout, SitesHaveAHeaderAndFourEmptyRowsOfSevenCells) {
    const Rows sites = texts("ImplantSites");
    ASSERT_EQ(sites.size(), 5u);
    EXPECT_EQ(sites[0], (Texts{"Tooth / Site", "Diameter (mm)", "Length (mm)", "Ridge W (mm)", "Ridge H (mm)",
                               "Bone Quality (D1–D4)", "Notes"}));
    // Compares whole rows, so the number of cells is checked along with their being empty.
    for (std::size_t row = 1; row < sites.size(); ++row) EXPECT_EQ(sites[row], Texts(7, "")) << "row " << row;
}

TEST_F(ImplantLayout, TimelineRowsHoldThePhaseBoxAndThreeStatusBoxes) {
    const Rows timeline = texts("TreatmentTimeline");
    ASSERT_EQ(timeline.size(), 14u);
    EXPECT_EQ(timeline[0],
              (Texts{"Apply", "Ph.", "Procedure", "Planned Date", "Typical Duration", "Actual Date", "Status"}));
    for (std::size_t phase = 1; phase <= 13; ++phase) {
        // A phase owns four boxes in a row, one to apply it and three for its status. Phase 1 has
        // cb75 with cb76 to cb78, and phase 13 starts at 75 + 4 * 12 = 123 and ends at cb126.
        const int first = 75 + 4 * static_cast<int>(phase - 1);
        EXPECT_EQ(timeline[phase][1], std::to_string(phase));
        EXPECT_EQ(boxesIn("TreatmentTimeline", phase, 0), numbered(first, first));
        EXPECT_EQ(boxesIn("TreatmentTimeline", phase, 6), numbered(first + 1, first + 3));
        const std::string box = "//form:checkbox[@form:name='cb" + std::to_string(first) + "']";
        EXPECT_EQ(engine::attribute(engine::xpathFirst(content(), box), "form", "label"),
                  "Phase " + std::to_string(phase));
    }
}

TEST_F(ImplantLayout, FeeTableHasTenExampleRowsAndTheTotal) {
    const Rows fees = texts("ProcedureCodes");
    // One header, ten rows to fill in and the total make 12, so index 10 is the last row to fill
    // in and 11 the total.
    ASSERT_EQ(fees.size(), 12u);
    EXPECT_EQ(fees[0], (Texts{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"}));
    EXPECT_EQ(fees[2], (Texts{"", "", "e.g., 79701 – Endosteal implant, surgical placement", "$", "$", ""}));
    EXPECT_EQ(fees[10], (Texts{"", "", "", "$", "$", ""}));
    // Four texts for six columns, as the label of the total takes the place of the first three.
    EXPECT_EQ(fees[11], (Texts{"TOTAL ESTIMATED FEE", "$", "$", ""}));
}

}
}
