// The common predetermination layout, and the crown's own sections, as the fills expect them.
#include "tests/templates/template_files.hpp"

#include "engine/template_contract.hpp"
#include "engine/template_filler.hpp"
#include "forms/catalogue.hpp"
#include "forms/cdcp_pred.hpp"
#include "forms/description.hpp"
#include "forms/dispatch.hpp"
#include "forms/kit/standard_fields.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace tessaline::templates::testing {
namespace {

using engine::TemplateFiller;
using Json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;

// The default list of box labels for a layout, compared in document order. The crown test also
// hands it to checkByLabel, so a label changed here must change in the template as well. Its last
// entry makes the documents test look for the written-in "Other" line.
const std::vector<std::string> supportingDocuments = {
    "Periapical radiograph",        "Bitewing radiograph",        "Panoramic radiograph",    "CBCT",
    "Intraoral photograph(s)",      "Periodontal charting",       "Treatment plan printout", "Endodontic report",
    "Previous restoration history", "Study model / digital scan", "Other supporting doc"};

// The claim lists what it submits, so that every option of the form ticks a box of its label.
const std::vector<std::string> claimDocuments = {"Pre-operative radiographs",
                                                 "Post-operative radiographs",
                                                 "Intraoral photographs (pre / post)",
                                                 "Chart notes / clinical record",
                                                 "Periodontal charting",
                                                 "Lab work invoice (if applicable)",
                                                 "Pathology / specialist report",
                                                 "Original predetermination response",
                                                 "Other supporting doc"};

// The bridge lists what it sends, so that every option of the form ticks a box of its label.
const std::vector<std::string> bridgeDocuments = {"Periapical radiographs of abutments",
                                                  "Bitewing radiographs",
                                                  "Panoramic radiograph",
                                                  "Diagnostic study models / digital scan",
                                                  "Intraoral photographs",
                                                  "Periodontal charting",
                                                  "Crown-to-root ratio assessment",
                                                  "Implant consultation report (if alternative considered)",
                                                  "Other supporting doc"};

// The denture lists what it sends, so that every option of the form ticks a box of its label.
const std::vector<std::string> dentureDocuments = {"Periapical radiographs of remaining teeth",
                                                   "Panoramic radiograph",
                                                   "Diagnostic study models",
                                                   "Intraoral photographs",
                                                   "Periodontal charting (for partial denture cases)",
                                                   "Treatment plan with sequencing",
                                                   "Pre-prosthetic surgery report (if applicable)",
                                                   "Other supporting doc"};
// A form that lists its own documents: a box for each, then the "Other" box.
std::vector<std::string> ownDocuments(const Json& options) {
    // Copies the form's own options and adds one label, so n options give n + 1 boxes. The JSON
    // value has to be an array of strings, as the conversion throws on anything else.
    std::vector<std::string> labels = options.get<std::vector<std::string>>();
    labels.push_back("Other supporting doc");
    return labels;
}

// The sentences a form's document shares with its print.
const Json& textsOf(const std::string& key) {
    // An unknown key throws, which GoogleTest reports as a failure of the running test. The result
    // refers to the form data itself and is not a copy.
    const Json* file = forms::findFormData(key);
    if (file == nullptr) throw std::runtime_error("no data file for " + key);
    return (*file)["texts"];
}

// An aggregate filled by position. The first four members are given in each case; the others have
// defaults. A case that needs its own document list must therefore also spell out chart and both
// labels, even where they equal the defaults.
struct PredeterminationLayout {
    std::string key;
    std::string title;
    std::string intro;
    // Compared in full and in order. The last entry must stay the declaration's heading, because
    // other tests use headings.back() to find where the document boxes end and the declaration
    // begins.
    std::vector<std::string> headings;
    // False for the claim, the night guard and the orthodontic layout, where the chart test
    // expects no UpperArch table.
    bool chart = true;
    std::string nameLabel = "Patient Name";
    std::string carrierIdLabel = "Carrier ID / EDI";
    std::vector<std::string> documents = supportingDocuments;
};

void PrintTo(const PredeterminationLayout& layout, std::ostream* out) { *out << layout.key; }

// One case per template of the common construction.
const std::vector<PredeterminationLayout>& layouts() {
    // Built once, on the first call. Some cases take their document list from the form's own
    // description or catalogue, so a change to those options changes what is expected of the
    // template.
    static const std::vector<PredeterminationLayout> cases = {
        {"crown_pred",
         "CROWN PREDETERMINATION REQUEST",
         "Please review the following treatment plan and provide predetermination of benefits.",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart",
          "Tooth to Be Crowned & Clinical Findings", "Proposed Treatment & Fees", "Treatment Plan & Clinical Narrative",
          "Supporting Documentation Attached", "Dentist Declaration"}},
        {"endo_pred",
         "ROOT CANAL (ENDODONTIC) PREDETERMINATION REQUEST",
         "Endodontic treatment — pulpal / periapical diagnosis and canal count",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart", "Tooth & Endodontic Findings",
          "Proposed Endodontic Fees", "Clinical Narrative & Justification", "Supporting Documentation Attached",
          "Dentist Declaration"}},
        // A private plan's request: nothing in it speaks of the CDCP.
        {"scaling_pred",
         "ADDITIONAL SCALING UNITS PREDETERMINATION REQUEST",
         "Request for additional scaling units beyond current benefit limits. Private / commercial insurance "
         "(non-CDCP).",
         {"Patient & Insurance Information", "Treating Dentist / Hygienist", "Missing Teeth Chart",
          "Additional Scaling & Root Planing Request", "Proposed Scaling & Root Planing Fees",
          "Periodontal Diagnosis & Clinical Rationale", "Supporting Documentation Attached",
          "Dentist / Hygienist Declaration"}},
        {"perio_pred",
         "PERIODONTAL SURGERY PREDETERMINATION REQUEST",
         "Surgical periodontal therapy — flap, osseous, grafts, crown lengthening",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart",
          "Periodontal Diagnosis (AAP 2018 Classification)", "Surgical Procedures & Fees", "Clinical Justification",
          "Supporting Documentation Attached", "Dentist Declaration"}},
        {"cdcp_pred",
         "CDCP PREAUTHORIZATION REQUEST",
         "Additional scaling and/or crown preauthorization — Canadian Dental Care Plan",
         {"Patient & Insurance Information", "Treating Dentist", "Dental Chart", "Proposed Fees — Scaling and/or Crown",
          "Clinical Rationale", "Supporting Documentation Attached", "Dentist Declaration"},
         true,
         "Client Name",
         "CDCP Client Number",
         forms::cdcp_pred::catalogue()["documents_attached"].get<std::vector<std::string>>()},
        {"treatment_claim",
         "STANDARD DENTAL CLAIM (POST-TREATMENT)",
         "Post-treatment claim — procedures rendered and payment summary",
         {"Patient & Insurance Information", "Treating Dentist", "Claim Summary", "Payment Summary",
          "Procedures Rendered", "Treatment Summary / Narrative", "Supporting Documentation Attached",
          "Dentist Declaration"},
         false,
         "Patient Name",
         "Carrier ID / EDI",
         claimDocuments},
        {"bridge_pred",
         "FIXED BRIDGE PREDETERMINATION REQUEST",
         "Fixed partial denture (bridge) — abutments, pontics, and span",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart", "Case Summary",
          "Proposed Bridge Fees", "Clinical Justification", "Supporting Documentation Attached", "Dentist Declaration"},
         true,
         "Patient Name",
         "Carrier ID / EDI",
         bridgeDocuments},
        {"denture_pred",
         "DENTURE PREDETERMINATION REQUEST",
         "Complete or partial denture — type, material, and classification",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart", "Case Summary",
          "Proposed Denture Fees", "Clinical Justification", "Supporting Documentation Attached",
          "Dentist Declaration"},
         true,
         "Patient Name",
         "Carrier ID / EDI",
         dentureDocuments},
        {"extraction_pred",
         "EXTRACTION PREDETERMINATION REQUEST",
         "Surgical / simple extractions — teeth, indications, and adjuncts",
         {"Patient & Insurance Information", "Treating Dentist", "Missing Teeth Chart", "Case Overview",
          "Proposed Extraction Fees", "Clinical Justification", "Supporting Documentation Attached",
          "Dentist Declaration"},
         true,
         "Patient Name",
         "Carrier ID / EDI",
         ownDocuments((*forms::findDescription("extraction_pred"))["supporting_documents"])},
        {"nightguard_pred",
         "OCCLUSAL APPLIANCE / NIGHT GUARD PREDETERMINATION",
         "Occlusal appliance — type, indication, and bruxism severity",
         {"Patient & Insurance Information", "Treating Dentist", "Appliance Summary", "Proposed Appliance Fees",
          "Clinical Justification", "Supporting Documentation Attached", "Dentist Declaration"},
         false,
         "Patient Name",
         "Carrier ID / EDI",
         ownDocuments((*forms::findDescription("nightguard_pred"))["supporting_documents"])},
        {"ortho_pred",
         "ORTHODONTIC PREDETERMINATION REQUEST",
         "Orthodontic treatment — classification, measurements, and plan",
         {"Patient & Insurance Information", "Treating Dentist / Orthodontist", "Orthodontic Classification",
          "Cephalometric & Clinical Measurements", "Proposed Orthodontic Fees",
          "Treatment Plan Narrative & Justification", "Supporting Documentation Attached", "Dentist Declaration"},
         false,
         "Patient Name",
         "Carrier ID / EDI",
         ownDocuments((*forms::findDescription("ortho_pred"))["records_attached"])},
    };
    return cases;
}

// std::stod stops at the first character that is not part of the number, so "3.5in" gives 3.5. A
// missing width or another unit gives -1, which spoils the sums and comparisons visibly without
// throwing.
double inches(const std::string& length) { return length.ends_with("in") ? std::stod(length) : -1; }

// The default prefix suits paragraphs. Tables, columns, rows and cells carry their style under
// table:style-name and need "table" passed in.
std::string styleOf(const xmlNode* element, const char* prefix = "text") {
    return engine::attribute(element, prefix, "style-name");
}

// Gives one width for each real column, in order, by following each column element to its style.
// Callers use it both for sums and for exact comparison.
std::vector<double> columnWidths(xmlDoc* content, xmlNode* table) {
    std::vector<double> widths;
    for (xmlNode* column : engine::xpathAll(content, "table:table-column", table)) {
        const std::string repeated = engine::attribute(column, "table", "number-columns-repeated");
        const double width = inches(styleProperty(content, styleOf(column, "table"), "style:column-width"));
        // One column element can stand for several columns. A repeat of 16 adds the same width 16
        // times, and a missing attribute counts as one.
        widths.insert(widths.end(), repeated.empty() ? 1 : std::stoul(repeated), width);
    }
    return widths;
}

// The labels of the checkboxes shown inside `element`, in order.
std::vector<std::string> boxLabels(xmlDoc* content, xmlNode* element) {
    // Goes from each control shown in the element to the model with the same id, since the label
    // is kept on the model and not on the visible shape.
    std::vector<std::string> labels;
    for (const std::string& id : TemplateFiller::controlsIn(element)) {
        xmlNode* model = engine::xpathFirst(content, "//form:checkbox[@form:id='" + id + "']");
        // A control without a model leaves a marker naming its id. Skipping it would only shorten
        // the list and hide which box is at fault.
        labels.push_back(model ? engine::attribute(model, "form", "label") : "<no model for " + id + ">");
    }
    return labels;
}

// Reads the models directly, wherever their controls stand, so it covers the whole document where
// boxLabels covers one element.
std::vector<std::string> allBoxLabels(xmlDoc* content) {
    std::vector<std::string> labels;
    for (xmlNode* model : engine::xpathAll(content, "//form:checkbox"))
        labels.push_back(engine::attribute(model, "form", "label"));
    return labels;
}

// Both indexes start at zero. at() throws on a row or cell that does not exist, so a table of the
// wrong shape fails the test and does not read out of range.
xmlNode* cellAt(xmlNode* table, std::size_t row, std::size_t cell) {
    return TemplateFiller::cellsOf(TemplateFiller::rowsOf(table).at(row)).at(cell);
}

// Opens the layout named by the parameter before each test. content() and table() hand out
// pointers into the parsed document, which the fixture owns, so they are valid only while the test
// runs.
class Predetermination : public ::testing::TestWithParam<PredeterminationLayout> {
protected:
    void SetUp() override { opened_ = std::make_unique<OpenTemplate>(openTemplate(GetParam().key)); }
    xmlDoc* content() const { return opened_->content.get(); }
    xmlNode* table(std::string_view name) const {
        xmlNode* found = findTable(content(), name);
        // ASSERT macros need a function returning void, so a missing table is recorded with
        // ADD_FAILURE and null is still returned. Tests for which a table may be absent call
        // findTable directly to avoid that failure.
        if (!found) ADD_FAILURE() << "no table " << name;
        return found;
    }

private:
    std::unique_ptr<OpenTemplate> opened_;
};

TEST_P(Predetermination, OpensWithLetterheadTitleAndIntroduction) {
    const auto blocks = bodyBlocks(content());
    // The six blocks read by index below are the logo, three practice lines, the title and the
    // introduction.
    ASSERT_GE(blocks.size(), 6u);
    xmlNode* logo = engine::xpathFirst(content(), "draw:frame[@draw:name='Logo']", blocks[0]);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(engine::attribute(logo, "svg", "height"), "0.8437in");
    EXPECT_EQ(characterData(blocks[1]), "{{PRACTICE_NAME_HEADING}}");
    EXPECT_EQ(characterData(blocks[2]), "{{PRACTICE_ADDRESS}}");
    EXPECT_EQ(characterData(blocks[3]), "{{PRACTICE_CONTACT}}");
    EXPECT_EQ(characterData(blocks[4]), GetParam().title);
    EXPECT_EQ(characterData(blocks[5]), GetParam().intro);
    EXPECT_EQ(styleProperty(content(), styleOf(blocks[4]), "fo:border"), "2.15pt solid #006400");
    EXPECT_EQ(styleProperty(content(), styleOf(blocks[4]), "fo:background-color"), "#f0f7f0");
    EXPECT_EQ(characterData(bodyBlocks(content()).back()), "");
}

// Looks only at paragraphs directly in the body, so a heading style used inside a table cell would
// not join the list.
TEST_P(Predetermination, SectionHeadingsComeInOrder) {
    std::vector<std::string> headings;
    for (xmlNode* paragraph : engine::xpathAll(content(), "//office:text/text:p[@text:style-name='Section_20_Header']"))
        headings.push_back(characterData(paragraph));
    EXPECT_EQ(headings, GetParam().headings);
}

// 7.3in is the page width less its side margins. The tolerance allows for rounded column widths:
// the chart's 16 columns of 0.4563in add up to 7.3008in, which is 0.0008 over and still passes.
TEST_P(Predetermination, TablesSpanTheWidthBetweenTheMargins) {
    for (xmlNode* each : engine::xpathAll(content(), "//office:text/table:table")) {
        double total = 0;
        for (double width : columnWidths(content(), each)) total += width;
        EXPECT_NEAR(total, 7.3, 0.002) << engine::attribute(each, "table", "name");
    }
}

TEST_P(Predetermination, PatientAndProviderGridsHoldTheirLabels) {
    const PredeterminationLayout& layout = GetParam();
    // Labels and values alternate, with the values still blank. The address row has two cells
    // instead of four because its value spans three columns, which is checked below. Two labels
    // come from the layout, as the CDCP form speaks of a client.
    EXPECT_EQ(tableTexts(table("PatientInfo")),
              (Rows{{layout.nameLabel, "", "Date of Birth", ""},
                    {"Patient Address", ""},
                    {"Phone", "", "Chart / File No.", ""},
                    {"Insurance Carrier", "", layout.carrierIdLabel, ""},
                    {"Policy / Plan No.", "", "Certificate / Division", ""},
                    {"Subscriber / Policyholder", "", "Relationship", ""},
                    {"Subscriber DOB", "", "Secondary Coverage?", "No Yes (attach details)"}}));
    // The cell text shows the words beside the boxes, while the labels are what a fill matches.
    // Both are checked, since one can change without the other.
    EXPECT_EQ(boxLabels(content(), cellAt(table("PatientInfo"), 6, 3)),
              (std::vector<std::string>{"No", "Yes (attach details)"}));
    EXPECT_EQ(engine::attribute(cellAt(table("PatientInfo"), 1, 1), "table", "number-columns-spanned"), "3");
    EXPECT_EQ(tableTexts(table("ProviderInfo")), (Rows{{"Dentist Name", "{{DENTIST_NAME}}", "CDA Provider No.", ""},
                                                       {"RCDSO No.", "", "Office No.", ""}}));
    // The doubles can be compared exactly because both sides come from the same decimal text, such
    // as 1.4, with no arithmetic in between. The four widths add up to 7.3.
    EXPECT_EQ(columnWidths(content(), table("PatientInfo")), (std::vector<double>{1.4, 2.25, 1.4, 2.25}));
}

// fillGrid reads a label from the cell text; it must stand alone, tinted, in its cell.
TEST_P(Predetermination, LabelCellsHoldOnlyTheirLabelOnATint) {
    for (const char* name :
         {"PatientInfo", "ProviderInfo", "ClinicalFindings", "ClinicalFindings2", "ScalingDetails", "PerioDiagnosis"}) {
        xmlNode* grid = findTable(content(), name);
        // No layout needs to have all of these grids, so an absent one is passed over. The tests
        // for single layouts check which grids are there.
        if (!grid) continue;
        for (xmlNode* row : TemplateFiller::rowsOf(grid)) {
            const auto cells = TemplateFiller::cellsOf(row);
            // Steps over the value cells. A row of four cells has labels at 0 and 2, and the
            // address row of two cells has one at 0.
            for (std::size_t index = 0; index < cells.size(); index += 2) {
                xmlNode* paragraph = TemplateFiller::firstParagraph(cells[index]);
                ASSERT_NE(paragraph, nullptr);
                // A grid may end on a blank label, which no value is written after.
                if (paragraph->children) {
                    EXPECT_EQ(paragraph->children->type, XML_TEXT_NODE);
                    EXPECT_EQ(paragraph->children->next, nullptr) << name << ": " << characterData(paragraph);
                }
                EXPECT_EQ(styleProperty(content(), styleOf(cells[index], "table"), "fo:background-color"), "#e8f0e8");
                EXPECT_EQ(styleProperty(content(), styleOf(paragraph), "fo:font-weight"), "bold");
                EXPECT_EQ(styleProperty(content(), styleOf(paragraph), "fo:font-size"), "9pt");
            }
        }
    }
}

// The upper arch runs caption, numbers, boxes and the lower one boxes, numbers, caption. The two
// box rows thus face each other, each next to its own row of numbers.
TEST_P(Predetermination, ChartPutsABoxRowNextToEachRowOfToothNumbers) {
    if (!GetParam().chart) {
        EXPECT_EQ(findTable(content(), "UpperArch"), nullptr);
        return;
    }
    const std::vector<std::string> upper = {"18", "17", "16", "15", "14", "13", "12", "11",
                                            "21", "22", "23", "24", "25", "26", "27", "28"};
    const std::vector<std::string> lower = {"48", "47", "46", "45", "44", "43", "42", "41",
                                            "31", "32", "33", "34", "35", "36", "37", "38"};
    // A box adds no text to its cell, so an untouched row of boxes reads as 16 empty strings.
    const std::vector<std::string> blanks(16, "");
    EXPECT_EQ(tableTexts(table("UpperArch")), (Rows{{"UPPER RIGHT — Q1", "UPPER LEFT — Q2"}, upper, blanks}));
    EXPECT_EQ(tableTexts(table("LowerArch")), (Rows{blanks, lower, {"LOWER RIGHT — Q4", "LOWER LEFT — Q3"}}));
    // Each tuple gives the table, the index of its row of boxes and the index of its row of
    // numbers. The two differ because the lower arch is mirrored.
    for (const auto& [name, boxRow, numberRow] : {std::tuple{"UpperArch", 2, 1}, std::tuple{"LowerArch", 0, 1}}) {
        const auto rows = TemplateFiller::rowsOf(table(name));
        for (xmlNode* cell : TemplateFiller::cellsOf(rows.at(boxRow)))
            EXPECT_EQ(TemplateFiller::controlsIn(cell).size(), 1u) << name;
        for (xmlNode* cell : TemplateFiller::cellsOf(rows.at(numberRow))) {
            xmlNode* paragraph = TemplateFiller::firstParagraph(cell);
            // A number has to be the only child of its paragraph, without a box or span beside it.
            EXPECT_TRUE(paragraph->children && !paragraph->children->next) << name << ": a number shares its cell";
        }
    }
    EXPECT_EQ(columnWidths(content(), table("UpperArch")), std::vector<double>(16, 0.4563));
}

TEST_P(Predetermination, FeeTableHasHeaderPrototypeAndTotalRows) {
    xmlNode* fees = table("ProcedureCodes");
    const Rows rows = tableTexts(fees);
    // Header, six rows and total. The count is asserted because rows[1] and row 7 are read by
    // index below.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front(),
              (std::vector<std::string>{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"}));
    // The prototype holds a cell for every fee column.
    EXPECT_EQ(rows[1][3], "$");
    EXPECT_EQ(rows[1][4], "$");
    // A claim states the fees of services rendered: nothing in it is an estimate.
    const std::string total = GetParam().key == "treatment_claim" ? "TOTAL FEES CHARGED" : "TOTAL ESTIMATED FEE";
    // The total's label spans three columns, so four cells cover the six columns as 3 + 1 + 1 + 1.
    // That puts cell 1 of this row under Fee, although Fee is cell 3 in the rows above.
    EXPECT_EQ(rows.back(), (std::vector<std::string>{total, "$", "$", ""}));
    EXPECT_EQ(engine::attribute(cellAt(fees, 7, 0), "table", "number-columns-spanned"), "3");
    EXPECT_EQ(columnWidths(content(), fees), (std::vector<double>{0.7, 0.7, 3.3, 1.0, 0.9, 0.7}));
    EXPECT_EQ(styleProperty(content(), styleOf(cellAt(fees, 0, 0), "table"), "fo:background-color"), "#006400");
    EXPECT_EQ(styleProperty(content(), styleOf(cellAt(fees, 7, 1), "table"), "fo:background-color"), "#f0f7f0");

    // Finds the caption by its "Table" sequence field, which carries the number, and not by its
    // style. The words after "Table 1: " come from the form's own data, so document and print
    // cannot drift apart unnoticed.
    xmlNode* caption = engine::xpathFirst(content(), "//text:p[text:sequence[@text:name='Table']]");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(characterData(caption), "Table 1: " + textsOf(GetParam().key)["fee_caption"].get<std::string>());
    // Compares the nodes themselves, so the caption must be the very next sibling before the
    // table, with not even a whitespace node in between.
    EXPECT_EQ(caption->next, fees);
}

TEST_P(Predetermination, NarrativeAndSignatureBoxes) {
    xmlNode* narrative = table("Narrative");
    EXPECT_EQ(tableTexts(narrative), (Rows{{""}}));
    xmlNode* cell = cellAt(narrative, 0, 0);
    const auto paragraphs = engine::xpathAll(content(), "text:p", cell);
    // The blank box has five empty paragraphs in its single cell, although tableTexts shows that
    // as one empty string.
    EXPECT_EQ(paragraphs.size(), 5u);
    EXPECT_EQ(styleProperty(content(), styleOf(paragraphs.front()), "fo:font-size"), "10pt");
    EXPECT_EQ(styleProperty(content(), styleOf(cell, "table"), "fo:border"), "0.35pt solid #888888");

    xmlNode* signature = table("Signature");
    EXPECT_EQ(tableTexts(signature), (Rows{{"", "", ""}, {"Dentist Signature", "", "Date (YYYY-MM-DD)"}}));
    EXPECT_EQ(columnWidths(content(), signature), (std::vector<double>{4.5, 0.3, 2.5}));
    // Only the outer cells carry a rule to sign on. Cell 1 is the 0.3in gap that separates
    // signature and date.
    for (std::size_t line : {0u, 2u})
        EXPECT_EQ(styleProperty(content(), styleOf(cellAt(signature, 0, line), "table"), "fo:border-bottom"),
                  "0.7pt solid #000000");
}

// Starts at the section heading and walks its following siblings as long as they are checkbox
// lines, gathering labels and visible text. The labels must match the layout's list in order, with
// nothing missing or added.
TEST_P(Predetermination, SupportingDocumentBoxesCarryTheLabelsTheFillTicks) {
    xmlNode* heading = engine::xpathFirst(content(), "//text:p[.='Supporting Documentation Attached']");
    ASSERT_NE(heading, nullptr);
    std::vector<std::string> labels;
    std::vector<std::string> lines;
    xmlNode* line = heading->next;
    // Ends at the first block of another style or at the end of the body. The line variable is
    // declared outside the loop because the checks below still need the block that ended it.
    for (; line && styleOf(line) == "CheckboxLine"; line = line->next) {
        for (const std::string& label : boxLabels(content(), line)) labels.push_back(label);
        lines.push_back(characterData(line));
    }
    EXPECT_EQ(labels, GetParam().documents);
    // A list taken from a form's catalogue need not end with this label, so the written-in line is
    // checked only where it does. Its rule is 39 underscores.
    if (GetParam().documents.back() == "Other supporting doc")
        EXPECT_TRUE(lines.back().ends_with(" Other: " + std::string(39, '_'))) << lines.back();
    ASSERT_NE(line, nullptr);
    // The next section must follow at once. A stray block after the boxes, or a box line in
    // another style, ends the walk early and fails here.
    EXPECT_EQ(characterData(line), GetParam().headings.back());
}

// The guidance, the fee caption and the declaration speak of the form's own treatment, the
// declaration in the words of its print.
TEST_P(Predetermination, SharedSentencesAreTheFormsOwn) {
    const Json& texts = textsOf(GetParam().key);
    xmlNode* declaration = engine::xpathFirst(content(), "//text:p[@text:style-name='Declaration']");
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(characterData(declaration), texts["declaration"].get<std::string>());
    // Sibling links tie each sentence to its place: the declaration directly follows its heading,
    // and the narrative note directly precedes the box.
    EXPECT_EQ(characterData(declaration->prev), GetParam().headings.back());
    xmlNode* narrative = table("Narrative");
    EXPECT_EQ(characterData(narrative->prev), texts["narrative_note"].get<std::string>());
    // The crown request is the one layout that may use these words. In the others they would mean
    // that the crown's sentences or its code were carried over. The search covers the text of the
    // whole document.
    if (GetParam().key != "crown_pred") {
        const std::string text = characterData(xmlDocGetRootElement(content()));
        EXPECT_EQ(text.find("proposed crown"), std::string::npos);
        EXPECT_EQ(text.find("27211"), std::string::npos);
    }
}

// No row splits across a page but the narrative's, whose text may run long; headings, notes and
// captions stay with what follows, and the declaration with its signature lines.
TEST_P(Predetermination, HoldsTogetherOnThePage) {
    for (xmlNode* row : engine::xpathAll(content(), "//office:text//table:table-row")) {
        // Within the loop this local name hides the fixture's table() function, which is used
        // again after it.
        const std::string table = engine::attribute(row->parent, "table", "name");
        const std::string keep = styleProperty(content(), styleOf(row, "table"), "fo:keep-together");
        // The narrative row must give an empty value, so that a long text can run on to the next
        // page. Any other row has to be marked "always".
        EXPECT_EQ(keep, table == "Narrative" ? "" : "always") << table << " row " << styleOf(row, "table");
    }
    // Forbids a page break between the rows of these short tables. The row check above only stops
    // a break inside a row, so both are needed to hold a table together.
    for (const char* name : {"PatientInfo", "ProviderInfo", "Signature"})
        EXPECT_EQ(styleProperty(content(), styleOf(table(name), "table"), "style:may-break-between-rows"), "false")
            << name;
    for (const char* style : {"Note", "FeeCaption", "Declaration", "ChoiceCaption", "TitleBox"})
        EXPECT_EQ(styleProperty(content(), style, "fo:keep-with-next"), "always") << style;
}

// check-template compares an office's template against this contract, read from the built-in one.
TEST_P(Predetermination, ContractHoldsWhatTheFillLooksUp) {
    const PredeterminationLayout& layout = GetParam();
    // Reads the contract from the file's bytes and not from the document the fixture has already
    // opened, so the reading of the package is exercised too.
    const engine::TemplateContract contract = engine::readTemplateContract(templateBytes(layout.key));
    for (const char* name : {"PatientInfo", "ProviderInfo", "ProcedureCodes", "Narrative", "Signature"})
        EXPECT_TRUE(contract.tableColumns.contains(name)) << name;
    // at() throws if the table is missing from the contract, which ends this test as a failure.
    const std::vector<std::string>& patientLabels = contract.tableLabels.at("PatientInfo");
    for (const std::string& label : {layout.nameLabel, std::string("Date of Birth"), layout.carrierIdLabel})
        EXPECT_NE(std::find(patientLabels.begin(), patientLabels.end(), label), patientLabels.end()) << label;
    // A local list that hides the boxLabels function for the rest of this test. It takes the
    // labels from the contract and not from the document.
    std::vector<std::string> boxLabels;
    for (const engine::LabelledBox& box : contract.boxes) boxLabels.push_back(box.label);
    for (const std::string& document : layout.documents)
        EXPECT_NE(std::find(boxLabels.begin(), boxLabels.end(), document), boxLabels.end()) << document;
    // Compares the whole list, so a second named frame in a template would fail as surely as a
    // missing logo.
    EXPECT_EQ(contract.frames, (std::vector<std::string>{"Logo"}));
}

// The blank template has to define both styles in its content, where this looks them up, so that a
// value written with either name has its look. FieldValueRight has the same parent and size but is
// aligned to the end.
TEST_P(Predetermination, DefinesTheValueStylesTheFillsWrite) {
    EXPECT_EQ(styleProperty(content(), "FieldValue", "style:parent-style-name"), "Table_20_Contents");
    EXPECT_EQ(styleProperty(content(), "FieldValue", "fo:font-size"), "10pt");
    EXPECT_EQ(styleProperty(content(), "FieldValueRight", "style:parent-style-name"), "Table_20_Contents");
    EXPECT_EQ(styleProperty(content(), "FieldValueRight", "fo:font-size"), "10pt");
    EXPECT_EQ(styleProperty(content(), "FieldValueRight", "fo:text-align"), "end");
}

// Serves tests of one fixed layout, so it needs no parameter. The template is opened again for
// each test.
class ClaimTemplate : public ::testing::Test {
protected:
    OpenTemplate opened = openTemplate("treatment_claim");
    xmlDoc* content() const { return opened.content.get(); }
};

// Blank strings at label positions are part of the layout. They fill up a row that has one label,
// or a whole spare row, so that each row keeps its four cells.
TEST_F(ClaimTemplate, SummaryGridsHoldTheLabelsTheClaimFills) {
    EXPECT_EQ(tableTexts(findTable(content(), "ClinicalFindings")),
              (Rows{{"Predetermination Reference", "", "Predetermination Date", ""},
                    {"Treatment Period — Start", "", "Treatment Period — End", ""},
                    {"Total Treatment Visits", "", "", ""}}));
    EXPECT_EQ(tableTexts(findTable(content(), "ClinicalFindings2")),
              (Rows{{"Total Charges", "", "Patient Payment Received", ""},
                    {"Insurance Payment Received", "", "Outstanding Balance", ""},
                    {"", "", "", ""}}));
}

// The labels are compared letter by letter because a fill finds its cell by label, as the crown's
// grid test below shows. The empty strings are the value cells beside them.
TEST(EndoTemplate, FindingsGridHoldsTheLabelsTheFillWrites) {
    const OpenTemplate opened = openTemplate("endo_pred");
    EXPECT_EQ(tableTexts(findTable(opened.content.get(), "ClinicalFindings")),
              (Rows{{"Tooth Number (FDI)", "", "Canals", ""},
                    {"Procedure Type", "", "Restorability", ""},
                    {"Pulpal Diagnosis", "", "Periapical Diagnosis", ""}}));
}

// This layout keeps its figures in a table of its own name, ScalingDetails, where others use
// ClinicalFindings.
TEST(ScalingTemplate, DetailsGridHoldsTheLabelsTheFillWrites) {
    const OpenTemplate opened = openTemplate("scaling_pred");
    EXPECT_EQ(tableTexts(findTable(opened.content.get(), "ScalingDetails")),
              (Rows{{"Scaling units used (12 mo)", "", "Additional units requested", ""},
                    {"Last SRP date", "", "Perio stage / grade", ""}}));
}

TEST(PerioTemplate, DiagnosisGridFollowsTheChartWithTheLabelsTheFillWrites) {
    const OpenTemplate opened = openTemplate("perio_pred");
    xmlNode* diagnosis = findTable(opened.content.get(), "PerioDiagnosis");
    ASSERT_NE(diagnosis, nullptr);
    EXPECT_EQ(tableTexts(diagnosis), (Rows{{"Stage", "", "Grade", ""},
                                           {"Extent", "", "Bleeding on Probing", ""},
                                           {"Max Pocket Depth", "", "Max Recession", ""},
                                           {"Furcation Grade", "", "Mobility Grade", ""},
                                           {"Affected Teeth", "", "", ""}}));
    // Checks the place as well as the content. Going back one sibling from the grid gives its
    // heading, and one more gives the lower arch of the chart.
    EXPECT_EQ(characterData(diagnosis->prev), "Periodontal Diagnosis (AAP 2018 Classification)");
    EXPECT_EQ(engine::attribute(diagnosis->prev->prev, "table", "name"), "LowerArch");
}
// The grids the generic fill writes each form's case into: every key its engine data gives.
struct FindingsGrids {
    std::string key;
    Rows findings;
    // Left empty for a form with one grid. Of the three forms below, only ortho_pred has a second.
    Rows findings2;
};

// Prints the key alone, since a printout of both grids would swamp the test's name in a failure.
void PrintTo(const FindingsGrids& grids, std::ostream* out) { *out << grids.key; }

class GenericFindings : public ::testing::TestWithParam<FindingsGrids> {};

TEST_P(GenericFindings, HoldTheLabelsOfTheFormsCase) {
    OpenTemplate opened = openTemplate(GetParam().key);
    EXPECT_EQ(tableTexts(findTable(opened.content.get(), "ClinicalFindings")), GetParam().findings);
    xmlNode* second = findTable(opened.content.get(), "ClinicalFindings2");
    // A missing table is turned into an empty list, so one comparison covers both cases: it fails
    // if an expected grid is missing and also if an unexpected one has rows.
    EXPECT_EQ(second ? tableTexts(second) : Rows{}, GetParam().findings2);
}

// In each case the first braces hold the rows of ClinicalFindings and the second those of
// ClinicalFindings2. A form with an odd number of labels ends on a blank label and value.
INSTANTIATE_TEST_SUITE_P(Forms, GenericFindings,
                         ::testing::Values(FindingsGrids{"extraction_pred",
                                                         {{"Number of Teeth to Extract", "", "Primary Reason", ""},
                                                          {"Anesthesia", "", "Sedation Planned", ""},
                                                          {"Socket Preservation?", "", "Bone Graft Planned?", ""}},
                                                         {}},
                                           FindingsGrids{"nightguard_pred",
                                                         {{"Appliance Type", "", "Arch", ""},
                                                          {"Primary Indication", "", "Bruxism Severity", ""},
                                                          {"Fabrication Method", "", "Patient Wear Schedule", ""}},
                                                         {}},
                                           FindingsGrids{"ortho_pred",
                                                         {{"Angle Classification", "", "Skeletal Pattern", ""},
                                                          {"Treatment Phase", "", "Appliance / Treatment Type", ""},
                                                          {"Estimated Duration", "", "", ""}},
                                                         {{"Overjet", "", "Overbite", ""},
                                                          {"Midline Deviation", "", "Crowding / Spacing", ""},
                                                          {"Arch Length Discrepancy", "", "", ""}}}),
                         [](const auto& info) { return info.param.key; });

// Runs each test of the fixture for each layout, so one new entry in layouts() brings a template
// under all of these checks.
INSTANTIATE_TEST_SUITE_P(Layouts, Predetermination, ::testing::ValuesIn(layouts()),
                         [](const auto& info) { return info.param.key; });

// A form its description fills gets its template checked against the contract above.
TEST(PredeterminationLayouts, CoverEveryFormOfTheGenericFill) {
    // Turns the list of layouts into a set of keys, then asks of each form filled by fillDescribed
    // whether its layout is among them. A new form of that kind fails here until its layout is
    // added to layouts().
    std::set<std::string> checked;
    for (const PredeterminationLayout& layout : layouts()) checked.insert(layout.key);
    for (const forms::FormDispatch& row : forms::dispatchTable()) {
        // Compares function pointers: a form with its own fill function is left out, since only
        // the described ones depend on this shared contract.
        if (row.fill != forms::fillDescribed) continue;
        const forms::CatalogueEntry* entry = forms::findCatalogueEntry(row.key);
        ASSERT_NE(entry, nullptr) << row.key;
        // Looks up the layout and not the form's key, because the catalogue names the layout
        // separately and the two need not be equal.
        EXPECT_TRUE(checked.contains(entry->layout)) << row.key << " uses the layout " << entry->layout;
    }
}

// The case summary grid of each form whose findings are one grid of labels the fill matches.
TEST(CaseSummaryTemplates, HoldTheLabelsTheirFormsFill) {
    const std::vector<std::pair<std::string, Rows>> cases = {
        {"bridge_pred",
         {{"Bridge Type", "", "Material", ""},
          {"Arch", "", "Primary Reason", ""},
          {"Edentulous Duration", "", "Implant Alternative Discussed?", ""}}},
        {"denture_pred",
         {{"Denture Type", "", "Material", ""},
          {"Immediate Insertion?", "", "Kennedy Classification", ""},
          {"Prior Denture Status", "", "Prior Denture Age", ""}}},
    };
    for (const auto& [key, rows] : cases) {
        const OpenTemplate opened = openTemplate(key);
        EXPECT_EQ(tableTexts(findTable(opened.content.get(), "ClinicalFindings")), rows) << key;
        // These forms have one grid only. A second one in the template would be a table that
        // nothing in this list accounts for.
        EXPECT_EQ(findTable(opened.content.get(), "ClinicalFindings2"), nullptr) << key;
    }
}

// The filler is bound to the same document that content() returns, so what a test writes through
// the filler can be read back at once. Each test has its own copy, so marks made in one cannot
// leak into another.
class CrownTemplate : public ::testing::Test {
protected:
    OpenTemplate opened = openTemplate("crown_pred");
    xmlDoc* content() const { return opened.content.get(); }
    // Must stay below opened. Members are initialised in the order of their declaration, and the
    // filler takes its pointer from the document opened there.
    TemplateFiller filler{opened.content.get()};
};

TEST_F(CrownTemplate, ClinicalFindingsShowEveryOptionWithItsBox) {
    xmlNode* findings = findTable(content(), "ClinicalFindings");
    ASSERT_NE(findings, nullptr);
    EXPECT_EQ(tableTexts(findings), (Rows{{"Tooth Number (FDI)", "", "Date of Service (est.)", ""},
                                          {"Surfaces Affected", "M O/I D B/V L", "Previous Restoration",
                                           "None Amalgam Composite Inlay/Onlay Crown (replacement)"},
                                          {"Pulpal / Endodontic Status", "Vital RCT completed RCT planned Symptomatic",
                                           "Periodontal Status", "Healthy Gingivitis Mild perio Mod/severe perio"}}));
    using Labels = std::vector<std::string>;
    // The labels differ from the printed text on purpose of matching: "B/V" is shown beside a box
    // labelled "B/F", and "O/I" stands for the two boxes "O" and "I", with "I" coming last in the
    // order of controls.
    EXPECT_EQ(boxLabels(content(), cellAt(findings, 1, 1)), (Labels{"M", "O", "D", "B/F", "L/P", "I"}));
    EXPECT_EQ(boxLabels(content(), cellAt(findings, 1, 3)),
              (Labels{"None", "Amalgam", "Composite", "Inlay/Onlay", "Crown (replacement)"}));
    EXPECT_EQ(boxLabels(content(), cellAt(findings, 2, 1)),
              (Labels{"Vital", "RCT completed", "RCT planned", "Symptomatic"}));
    EXPECT_EQ(boxLabels(content(), cellAt(findings, 2, 3)),
              (Labels{"Healthy", "Gingivitis", "Mild perio", "Mod/severe perio"}));
}

TEST_F(CrownTemplate, IndicationListFollowsTheFindings) {
    // The list is reached by sibling links from the grid: first the caption, then the lines of
    // boxes. A block put between them would break each step that follows.
    xmlNode* caption = findTable(content(), "ClinicalFindings")->next;
    EXPECT_EQ(characterData(caption), "Indication for Crown (check all that apply):");
    std::vector<std::string> labels;
    xmlNode* line = caption->next;
    // Reads exactly four lines, which together hold eleven boxes. Spreading the options over more
    // or fewer lines means changing this number too.
    for (int index = 0; index < 4; ++index, line = line->next)
        for (const std::string& label : boxLabels(content(), line)) labels.push_back(label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{
                  "Fractured cusp or tooth", "Cracked tooth syndrome", "Loss of ≥ 50% of coronal tooth structure",
                  "Large failing restoration", "Recurrent caries undermining existing restoration",
                  "Endodontically treated tooth requiring cuspal coverage", "Severe attrition / erosion / abfraction",
                  "Developmental defect", "Abutment for fixed or removable prosthesis",
                  "Replacement of defective existing crown", "Other"}));
    // Four steps from the caption lead to the fourth and last line of boxes, which must also leave
    // room for the age to be written in.
    EXPECT_NE(characterData(caption->next->next->next->next).find("(age: _______ years)"), std::string::npos);
}

TEST_F(CrownTemplate, EveryOptionLabelTicksExactlyOneBox) {
    // A multiset keeps duplicates, so count() shows whether a label is used twice. Labels are
    // compared whole, so "Other" is not confused with "Other supporting doc".
    std::multiset<std::string> labels;
    for (const std::string& label : allBoxLabels(content())) labels.insert(label);
    for (const char* label : {"Periapical radiograph", "CBCT", "Other supporting doc", "M", "I", "B/F", "RCT planned",
                              "Crown (replacement)", "Mod/severe perio", "Other", "No", "Yes (attach details)"})
        EXPECT_EQ(labels.count(label), 1u) << label;
}

// The generic fill operations, run on the real template, find every place they write.
TEST_F(CrownTemplate, GridFillReachesEveryPatientValue) {
    // Builds label and value pairs from the patient and insurance data and lets fillGrid match
    // them to the cells. Each given field has a distinct value, so a value in the wrong cell shows
    // up.
    xmlNode* patientInfo = filler.table("PatientInfo");
    const Json patient = {{"name", "Ada"},
                          {"date_of_birth", "1980-02-03"},
                          {"address", "1 Main St"},
                          {"phone", "555"},
                          {"chart_number", "C1"}};
    const Json insurance = {
        {"carrier", "Acme"},   {"carrier_id", "E1"},       {"policy_number", "P1"},         {"certificate", "D1"},
        {"subscriber", "Bob"}, {"relationship", "Spouse"}, {"subscriber_dob", "1979-01-01"}};
    filler.fillGrid(patientInfo, forms::patientInsuranceGrid(patient, insurance));
    // Dates come out in long form, so "1980-02-03" reads "February 3, 1980". The coverage cell
    // keeps its two options, because the data above says nothing about secondary coverage.
    EXPECT_EQ(tableTexts(patientInfo),
              (Rows{{"Patient Name", "Ada", "Date of Birth", "February 3, 1980"},
                    {"Patient Address", "1 Main St"},
                    {"Phone", "555", "Chart / File No.", "C1"},
                    {"Insurance Carrier", "Acme", "Carrier ID / EDI", "E1"},
                    {"Policy / Plan No.", "P1", "Certificate / Division", "D1"},
                    {"Subscriber / Policyholder", "Bob", "Relationship", "Spouse"},
                    {"Subscriber DOB", "January 1, 1979", "Secondary Coverage?", "No Yes (attach details)"}}));
}

TEST_F(CrownTemplate, ChartMarksLandInTheBoxRows) {
    // The callback receives a tooth number and returns its mark, or an empty string to leave the
    // box alone. One tooth in each arch is marked to cover both row orders.
    filler.markChart([](const std::string& tooth) { return tooth == "16" ? "◆" : tooth == "36" ? "✗" : ""; });
    // Tooth 16 is third in 18, 17, 16, so it has index 2 in row 2, the upper arch's boxes. Tooth
    // 36 follows the eight teeth 48 to 41 and then 31 to 35, so it has index 13 in row 0.
    EXPECT_EQ(tableTexts(filler.table("UpperArch"))[2][2], "◆");
    EXPECT_EQ(tableTexts(filler.table("LowerArch"))[0][13], "✗");
    // A mark takes the place of its box, so each arch goes from 16 controls to 15.
    EXPECT_EQ(TemplateFiller::controlsIn(filler.table("UpperArch")).size(), 15u);
    EXPECT_EQ(TemplateFiller::controlsIn(filler.table("LowerArch")).size(), 15u);
}

TEST_F(CrownTemplate, FeeFillWritesRowsAndTotals) {
    xmlNode* fees = filler.table("ProcedureCodes");
    const Json rows = Json::array({{{"tooth", "16"},
                                    {"code", "27211"},
                                    {"description", "Crown"},
                                    {"fee", 1000},
                                    {"lab_fee", 250},
                                    {"units", "1"}}});
    // The last argument lists the columns to add up, counted from zero: 3 is Fee and 4 is Lab Fee.
    // With a single row the totals equal that row's amounts.
    filler.fillFeeTable(fees, rows, forms::FEE_COLS, {3, 4});
    // The eight rows of the blank table shrink to three, as the unused ones are removed. Amounts
    // gain a dollar sign, a thousands separator and two decimals: 1000 becomes $1,000.00.
    EXPECT_EQ(tableTexts(fees), (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                                      {"16", "27211", "Crown", "$1,000.00", "$250.00", "1"},
                                      {"TOTAL ESTIMATED FEE", "$1,000.00", "$250.00", ""}}));
}

TEST_F(CrownTemplate, NarrativeAndCheckboxFillsFindTheirTargets) {
    filler.fillNarrative(filler.table("Narrative"), "First block.\n\nSecond block.");
    const auto paragraphs = engine::xpathAll(content(), "//table:table[@table:name='Narrative']//text:p");
    // The blank line in the text separates two paragraphs, and these replace the five empty ones
    // of the template. The assertion guards the index used next.
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(characterData(paragraphs[1]), "Second block.");

    filler.checkByLabel(Json(supportingDocuments));
    const auto ticked = engine::xpathAll(content(), "//form:checkbox[@form:current-state='checked']");
    std::vector<std::string> labels;
    for (xmlNode* box : ticked) labels.push_back(engine::attribute(box, "form", "label"));
    // Equality shows that each requested box is ticked and that no other box in the document is,
    // since the path above collects ticked boxes everywhere.
    EXPECT_EQ(labels, supportingDocuments);
}

// The letters O and V stand inside "O/I" and "B/V", so the slash has to count as a word boundary.
// Each match gets its own DfBold span, and the letters beside it stay outside.
TEST_F(CrownTemplate, ChosenSurfaceIsBoldedAsAWholeWord) {
    filler.addBoldStyle();
    xmlNode* surfaces = cellAt(filler.table("ClinicalFindings"), 1, 1);
    filler.boldOptions(surfaces, Json::array({"O", "V"}));
    // The leading dot keeps the search inside the cell. A path starting with // would begin at the
    // document root whatever the context node.
    const auto bold = engine::xpathAll(content(), ".//text:span[@text:style-name='DfBold']", surfaces);
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_EQ(characterData(bold[0]), "O");
    EXPECT_EQ(characterData(bold[1]), "V");
    // Wrapping letters in spans splits the text nodes, but the text read from the cell must stay
    // as it was, spaces included.
    EXPECT_EQ(TemplateFiller::cellText(surfaces), "M O/I D B/V L");
}

}
}
