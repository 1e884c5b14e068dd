// The treatment plan letter's own layout, block by block, table by table and box by box.
#include "tests/templates/template_files.hpp"

#include "engine/template_filler.hpp"

#include <gtest/gtest.h>

namespace tessaline::templates::testing {
namespace {

using engine::TemplateFiller;
using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so every test opens the template afresh. The
// helpers turn a table into rows of strings that can be compared whole, which makes a mismatch
// print the full layout.
class TreatmentPlanLayout : public ::testing::Test {
protected:
    OpenTemplate opened = openTemplate("treatment_plan");
    xmlDoc* content() const { return opened.content.get(); }
    xmlNode* table(std::string_view name) const {
        xmlNode* found = findTable(content(), name);
        // A function that returns a value cannot use the fatal ASSERT macros, so a missing table
        // is recorded here and null goes back to the caller.
        if (!found) ADD_FAILURE() << "no table " << name;
        return found;
    }
    // "Style|text" of every paragraph of the table's cells, row by row.
    Rows paragraphsOf(std::string_view name) const {
        // The paragraphs of all cells in a row are put into one list, so cell borders are lost:
        // one cell with three paragraphs looks like three cells with one each. Where that matters,
        // cellStyles gives the number of cells. The path "text:p" is relative to the cell and
        // takes only its direct children.
        Rows rows;
        for (xmlNode* row : TemplateFiller::rowsOf(table(name))) {
            rows.emplace_back();
            for (xmlNode* cell : TemplateFiller::cellsOf(row))
                for (xmlNode* paragraph : engine::xpathAll(content(), "text:p", cell))
                    rows.back().push_back(engine::attribute(paragraph, "text", "style-name") + "|" +
                                          characterData(paragraph));
        }
        return rows;
    }
    Rows cellStyles(std::string_view name) const {
        // One entry per cell, so here, unlike in paragraphsOf, the index within a row is the
        // cell's position.
        Rows rows;
        for (xmlNode* row : TemplateFiller::rowsOf(table(name))) {
            rows.emplace_back();
            for (xmlNode* cell : TemplateFiller::cellsOf(row))
                rows.back().push_back(engine::attribute(cell, "table", "style-name"));
        }
        return rows;
    }
    Texts columnStyles(std::string_view name) const {
        Texts styles;
        // Counts table:table-column elements. A column written once with a repeat count would give
        // one entry, so the expected lists also require every column to be written out.
        for (xmlNode* column : engine::xpathAll(content(), "table:table-column", table(name)))
            styles.push_back(engine::attribute(column, "table", "style-name"));
        return styles;
    }
};

const std::string UNDERLINE_39(39, '_');

TEST_F(TreatmentPlanLayout, HasItsBlocksInOrder) {
    Texts blocks;
    // Tables become "table Name [Style]" and paragraphs "Style|text", so one list pins order,
    // style and wording together.
    for (xmlNode* node : bodyBlocks(content())) {
        if (engine::isElement(node, "table", "table"))
            blocks.push_back("table " + engine::attribute(node, "table", "name") + " [" +
                             engine::attribute(node, "table", "style-name") + "]");
        else
            blocks.push_back(engine::attribute(node, "text", "style-name") + "|" + characterData(node));
    }
    // Fatal, because the fixed indexes and iterator ranges below would run past the end of a
    // shorter list. The 49 blocks are 10 of the head, 2 long paragraphs, 28 in `rest`, 5
    // acknowledgement lines and 4 at the close.
    ASSERT_EQ(blocks.size(), 49u);
    const Texts head = {"LogoPara|",
                        "PracticeInfo|{{PRACTICE_NAME_HEADING}}",
                        "PracticeInfo|{{PRACTICE_ADDRESS}}",
                        "PracticeRule|{{PRACTICE_CONTACT}}",
                        "LetterDate|Date: " + std::string(29, '_'),
                        "LetterAddr|[Patient Name]",
                        "LetterAddr|[Street Address]",
                        "LetterAddr|[City, Province, Postal Code]",
                        "Subject|RE: Your Personalized Treatment Plan",
                        "BodyPara|Dear [Patient Name],"};
    EXPECT_EQ(Texts(blocks.begin(), blocks.begin() + 10), head);
    // Only the opening of the long paragraphs is pinned, so their later sentences can be reworded.
    // The whole block is printed on failure.
    EXPECT_TRUE(blocks[10].starts_with("BodyPara|Thank you for entrusting your dental care to {{PRACTICE_NAME}}."))
        << blocks[10];
    EXPECT_TRUE(blocks[11].starts_with("BodyPara|Please take the time to review this plan.")) << blocks[11];
    // Covers blocks 12 to 39. The entry blocks[15] stands for itself so that the comparison can
    // run through it, and its opening is checked separately below. The space after "Checkline|" is
    // the text between a box and its label, as the box itself adds no characters. A line such as
    // "Cash Debit Credit card" holds three boxes in one paragraph.
    const Texts rest = {
        "SectHead|Summary of Findings",
        "table Findings [InfoBox]",
        "SectHead|Recommended Treatment",
        blocks[15],
        "table TreatmentPlan [TxTbl]",
        "SectHead|Preferred Treatment Approach",
        "Checkline| Complete treatment all at once",
        "Checkline| Phased over multiple appointments (see schedule below)",
        "Checkline| Urgent / priority treatment first; remaining treatment scheduled later",
        "Checkline| Defer treatment pending further discussion",
        "BodyPara|Estimated treatment duration: " + UNDERLINE_39,
        "BodyPara|Estimated number of appointments: " + UNDERLINE_39,
        "SectHead|Financial Summary",
        "table FinancialSummary [FinTbl]",
        "SectHead|Payment Options",
        "BodyPara|Accepted payment methods:",
        "Checkline| Cash Debit Credit card (Visa / Mastercard / Amex)",
        "Checkline| E-transfer Cheque",
        "BodyPara|Payment arrangement:",
        "Checkline| Full payment at each visit",
        "Checkline| Payment plan discussed with practice",
        "Checkline| Dentalcard / iFinance financing",
        "Checkline| PayBright / Affirm financing",
        "Checkline| Direct assignment of insurance benefits to the practice",
        "SectHead|Important Information",
        "table ImportantNotes [InfoBox]",
        "SectHead|Patient Acknowledgment",
        "BodyPara|By signing below, I acknowledge that:",
    };
    EXPECT_EQ(Texts(blocks.begin() + 12, blocks.begin() + 12 + rest.size()), rest);
    EXPECT_TRUE(blocks[15].starts_with("Note|Fees follow the current Ontario Dental Association fee guide."))
        << blocks[15];
    // Blocks 40 to 44 are the five acknowledgement lines. Only the first and last are checked
    // here; the wording of those between is pinned by the test of the box labels.
    EXPECT_TRUE(blocks[40].starts_with("Checkline| I have reviewed the treatment plan")) << blocks[40];
    EXPECT_TRUE(blocks[44].starts_with("Checkline| I authorize {{PRACTICE_NAME}} to proceed")) << blocks[44];
    // The last four blocks, 45 to 48, are taken from the end.
    EXPECT_EQ(Texts(blocks.end() - 4, blocks.end()),
              (Texts{"Closing|Sincerely,", "SignSpace|", "table Signatures [SigTbl]", "TinyPara|"}));
}

// Hints for whoever edits the letter are comments, which show beside the text and never print.
TEST_F(TreatmentPlanLayout, EditingHintsAreComments) {
    using Hint = std::pair<std::string, std::string>;
    // Each pair holds the text of the element the comment is attached to and the comment's own
    // text. The local characterData leaves annotations out, so the first half is free of the hint.
    // An empty first half means that the comment sits in a blank paragraph.
    std::vector<Hint> hints;
    for (xmlNode* comment : engine::xpathAll(content(), "//office:annotation"))
        hints.emplace_back(characterData(comment->parent),
                           engine::characterData(engine::xpathFirst(content(), "text:p", comment)));
    EXPECT_EQ(hints,
              (std::vector<Hint>{{"",
                                  "Describe the findings in plain language, one per line, for example: “Moderate decay "
                                  "on tooth 46 under an old filling.” “Early gum inflammation around the lower front "
                                  "teeth.” “Cracked cusp on tooth 26.”"},
                                 {"Recommended Treatment",
                                  "To add more rows: right-click any row → Row → Insert Rows "
                                  "Above/Below."}}));
}

// The fill finds these by their text: each stands whole in one text node of its paragraph.
TEST_F(TreatmentPlanLayout, FilledPlaceholdersStandUnbroken) {
    for (const char* text : {"[Patient Name]", "[Street Address]", "[City, Province, Postal Code]",
                             "Dear [Patient Name],", "Date: _____________________________"}) {
        // contains() takes the first match in the body. "[Patient Name]" therefore finds the
        // address line, and the salutation, which holds the same words, needs an entry of its own.
        xmlNode* paragraph =
            engine::xpathFirst(content(), "//office:text/text:p[contains(., '" + std::string(text) + "')]");
        // Fatal, since the next check dereferences the paragraph.
        ASSERT_NE(paragraph, nullptr) << text;
        // The paragraph must have exactly one child, and that child must be text. A span, a box or
        // a comment inside it would split the text into several nodes.
        EXPECT_TRUE(paragraph->children && paragraph->children->type == XML_TEXT_NODE && !paragraph->children->next)
            << text;
    }
    for (const char* leadIn : {"Estimated treatment duration:", "Estimated number of appointments:"}) {
        // The span's whole text must equal the lead-in, colon included, so the line of underscores
        // that follows has to stand outside the bold span.
        xmlNode* span = engine::xpathFirst(content(), "//text:span[. = '" + std::string(leadIn) + "']");
        ASSERT_NE(span, nullptr) << leadIn;
        EXPECT_EQ(engine::attribute(span, "text", "style-name"), "BoldText");
    }
}

TEST_F(TreatmentPlanLayout, FindingsBoxHoldsThreeBlankLines) {
    EXPECT_EQ(columnStyles("Findings"), Texts{"InfoCol"});
    // One row with one cell. The three entries found below are therefore paragraphs of the same
    // cell, not three cells.
    EXPECT_EQ(cellStyles("Findings"), Rows{{"InfoCell"}});
    const Rows paragraphs = paragraphsOf("Findings");
    // Both sizes are asserted before anything is indexed. They also guarantee a first row for the
    // front() call further down.
    ASSERT_EQ(paragraphs.size(), 1u);
    ASSERT_EQ(paragraphs[0].size(), 3u);
    EXPECT_EQ(paragraphs[0], (Texts{"FieldValue|", "FieldValue|", "FieldValue|"}));
    xmlNode* row = TemplateFiller::rowsOf(table("Findings")).front();
    EXPECT_EQ(engine::attribute(row, "table", "style-name"), "InfoRow");
}

TEST_F(TreatmentPlanLayout, TreatmentTableHasHeaderTwelveRowsAndTotal) {
    // Seven columns, each with a style of its own. The rows checked below hold seven entries to
    // match.
    EXPECT_EQ(columnStyles("TreatmentPlan"),
              (Texts{"TxCol1", "TxCol2", "TxCol3", "TxCol4", "TxCol5", "TxCol6", "TxCol7"}));
    const Rows paragraphs = paragraphsOf("TreatmentPlan");
    // One header, twelve treatment rows and one total make 14. The loops below index rows 1 to 12
    // and rely on this.
    ASSERT_EQ(paragraphs.size(), 14u);
    EXPECT_EQ(paragraphs.front(),
              (Texts{"TableHead|Tooth", "TableHead|Code", "TableHeadLeft|Procedure", "TableHead|Fee",
                     "TableHead|Insurance Est.", "TableHead|Patient Portion", "TableHead|Phase"}));
    // Seven examples for twelve rows: rows 1 to 7 carry one each, rows 8 to 12 are blank.
    const Texts examples = {
        "e.g., Recall exam – 01202",        "e.g., Scaling – 11112", "e.g., Amalgam/composite filling – 2xxxx",
        "e.g., Root canal therapy – 3xxxx", "e.g., Crown – 27xxx",   "e.g., Extraction – 71xxx",
        "e.g., Implant placement – 79701"};
    // Row 0 is the header, so row n shows examples[n - 1]: row 3 has the filling, examples[2]. The
    // three money cells hold a "$" only in the rows with an example. In the others the paragraphs
    // are there but empty.
    for (std::size_t index = 1; index <= 12; ++index) {
        const bool example = index <= examples.size();
        const std::string money = example ? "$" : "";
        const Texts expected = {"FieldValue|",
                                "FieldValue|",
                                example ? "FieldValueItalic|" + examples[index - 1] : "FieldValue|",
                                "FieldValueRight|" + money,
                                "FieldValueRight|" + money,
                                "FieldValueRight|" + money,
                                "FieldValue|"};
        EXPECT_EQ(paragraphs[index], expected) << "row " << index;
    }
    // The total row keeps all seven cells, so its label stands under Procedure and its three
    // amounts under the money columns.
    EXPECT_EQ(paragraphs.back(), (Texts{"FieldValue|", "FieldValue|", "FieldLabel|TOTAL", "FieldValueRight|$",
                                        "FieldValueRight|$", "FieldValueRight|$", "FieldValue|"}));

    const Rows styles = cellStyles("TreatmentPlan");
    EXPECT_EQ(styles.front(), Texts(7, "TxHeadCell"));
    // Shading alternates from the first treatment row: odd rows use TxCellAlt, even rows TxCell.
    // Row 12 is thus plain and stands next to the total, which has a style of its own.
    for (std::size_t index = 1; index <= 12; ++index)
        EXPECT_EQ(styles[index], Texts(7, index % 2 == 1 ? "TxCellAlt" : "TxCell")) << "row " << index;
    EXPECT_EQ(styles.back(), Texts(7, "TxCellTotal"));
    // Header and total share the row style of the treatment rows; only their cell styles differ.
    for (xmlNode* row : TemplateFiller::rowsOf(table("TreatmentPlan")))
        EXPECT_EQ(engine::attribute(row, "table", "style-name"), "TxRow");
}

TEST_F(TreatmentPlanLayout, FinancialSummaryAndNotes) {
    EXPECT_EQ(columnStyles("FinancialSummary"), (Texts{"FinColLbl", "FinColVal"}));
    // The amounts are signs without figures. The insurance line has its "$" in brackets, as a sum
    // to be taken off.
    EXPECT_EQ(paragraphsOf("FinancialSummary"),
              (Rows{{"FieldLabel|Total Treatment Cost", "FieldValueRight|$"},
                    {"FieldLabel|Less: Estimated Insurance Coverage", "FieldValueRight|($)"},
                    {"FieldLabel|Estimated Patient Portion", "FieldValueRight|$"}}));
    // The last row uses one style for both cells, where the rows above it tell label and value
    // apart.
    EXPECT_EQ(cellStyles("FinancialSummary"),
              (Rows{{"FinCellLbl", "FinCellVal"}, {"FinCellLbl", "FinCellVal"}, {"FinCellTotal", "FinCellTotal"}}));
    // text:s is ODF's element for a run of spaces and its c attribute gives their number.
    // characterData adds nothing for it, so the gap cannot be seen in the texts compared above and
    // is checked on its own.
    xmlNode* gap = engine::xpathFirst(content(), ".//text:s", table("FinancialSummary"));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(engine::attribute(gap, "text", "c"), "16");

    // Only the bold openings of the notes are compared, in order, so the sentences after them can
    // be reworded without touching this test.
    Texts leadIns;
    for (xmlNode* span :
         engine::xpathAll(content(), ".//text:span[@text:style-name='BoldText']", table("ImportantNotes")))
        leadIns.push_back(characterData(span));
    EXPECT_EQ(leadIns,
              (Texts{"Insurance estimates are not guarantees.", "Treatment plan validity.", "Treatment may change.",
                     "Cancellation policy.", "Consequences of declining or deferring treatment."}));
    // All five notes share a single cell.
    EXPECT_EQ(cellStyles("ImportantNotes"), Rows{{"InfoCell"}});
}

TEST_F(TreatmentPlanLayout, NineteenBoxesInOneFormLabelledAsTheirText) {
    const auto forms = engine::xpathAll(content(), "//office:forms/form:form");
    // Fatal, as front() is used on this list here and again for every box.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(engine::attribute(forms.front(), "form", "name"), "TxPlanForm");
    // The order counts: the label at index n belongs to the box cb(n + 1), both in the list of
    // form models and in the order of the controls drawn in the text. A box added in the middle
    // shifts the number of every one after it.
    const Texts labels = {
        "Complete treatment all at once",
        "Phased over multiple appointments (see schedule below)",
        "Urgent / priority treatment first; remaining treatment scheduled later",
        "Defer treatment pending further discussion",
        "Cash",
        "Debit",
        "Credit card (Visa / Mastercard / Amex)",
        "E-transfer",
        "Cheque",
        "Full payment at each visit",
        "Payment plan discussed with practice",
        "Dentalcard / iFinance financing",
        "PayBright / Affirm financing",
        "Direct assignment of insurance benefits to the practice",
        "I have reviewed the treatment plan outlined above and the fees associated with each procedure.",
        "I understand that insurance coverage figures are estimates only, and that I am responsible "
        "for any balance.",
        "I have had the opportunity to ask questions, and my questions have been answered to my "
        "satisfaction.",
        "I understand that I may decline all or part of this treatment, and that the consequences of "
        "declining have been explained to me.",
        "I authorize {{PRACTICE_NAME}} to proceed with the treatment I have agreed to, and to submit "
        "insurance claims on my behalf where applicable."};
    const auto models = engine::xpathAll(content(), "//form:checkbox");
    // Fatal, because the loop indexes the labels by the position of the model.
    ASSERT_EQ(models.size(), labels.size());
    for (std::size_t index = 0; index < models.size(); ++index) {
        xmlNode* model = models[index];
        const std::string name = "cb" + std::to_string(index + 1);
        EXPECT_EQ(engine::attribute(model, "form", "name"), name);
        EXPECT_EQ(engine::attribute(model, "form", "id"), name);
        // The search above finds boxes at any depth, so this makes sure that each one is a direct
        // child of the single form.
        EXPECT_EQ(model->parent, forms.front());
        // xml:id lies in the XML namespace, so it is read through libxml2 directly. The call
        // returns a copy the caller has to free, or null if the attribute is missing, in which
        // case the comparison below fails without a crash.
        xmlChar* xmlId = xmlGetNsProp(model, reinterpret_cast<const xmlChar*>("id"), XML_XML_NAMESPACE);
        EXPECT_STREQ(reinterpret_cast<const char*>(xmlId), name.c_str());
        xmlFree(xmlId);
        EXPECT_EQ(engine::attribute(model, "form", "control-implementation"),
                  "ooo:com.sun.star.form.component.CheckBox");
        EXPECT_EQ(engine::attribute(model, "form", "label"), labels[index]);
        EXPECT_EQ(engine::attribute(model, "form", "is-tristate"), "false");
        // current-state is what shows now and state is the default that a reset returns to. Both
        // must be unchecked, so a new letter starts with no box ticked.
        EXPECT_EQ(engine::attribute(model, "form", "current-state"), "unchecked");
        EXPECT_EQ(engine::attribute(model, "form", "state"), "unchecked");
    }
    // Each box stands before the span that shows its label.
    const auto controls = engine::xpathAll(content(), "//draw:control");
    // One drawn control for each label and so for each model; the loop below depends on equal
    // counts.
    ASSERT_EQ(controls.size(), labels.size());
    for (std::size_t index = 0; index < controls.size(); ++index) {
        xmlNode* control = controls[index];
        // The control names its model by id. Expecting cb1, cb2 and so on in document order ties
        // the boxes on the page to the models checked above.
        EXPECT_EQ(engine::attribute(control, "draw", "control"), "cb" + std::to_string(index + 1));
        EXPECT_EQ(engine::attribute(control, "draw", "style-name"), "FormCtrl");
        // The expected order is control, text node, span. If nothing follows the control the span
        // is null, and the assertion after this stops the test before control->next is
        // dereferenced.
        xmlNode* span = control->next ? control->next->next : nullptr;
        ASSERT_NE(span, nullptr);
        ASSERT_EQ(control->next->type, XML_TEXT_NODE);
        // Exactly one space parts box and label; it is the leading space seen in the Checkline
        // blocks.
        EXPECT_STREQ(reinterpret_cast<const char*>(control->next->content), " ");
        // The visible text must equal the form:label of the same index, so the fill, which knows a
        // box by its label, and the reader see the same words.
        EXPECT_EQ(characterData(span), labels[index]);
    }
}

TEST_F(TreatmentPlanLayout, StylesHaveTheirLook) {
    // One property of one style, with the value as the XML writes it. The comparison is textual,
    // so "0.50in" would not match "0.5in".
    struct Expected {
        const char* style;
        const char* property;
        const char* value;
    };
    // The sizes depend on each other. The seven TxCol widths add up to TxTbl's 7.3in (0.5 + 0.6 +
    // 2.8 + 0.85 + 0.95 + 0.95 + 0.65), and FinColLbl and FinColVal to FinTbl's 5in, which with
    // its 2.3in margin again spans 7.3in. A change to one width needs another to match. In the
    // parent names, _20_ is ODF's encoding of a space.
    const Expected cases[] = {
        {"SectHead", "style:parent-style-name", "Section_20_Header"},
        {"SectHead", "fo:border-bottom", "0.03in solid #006400"},
        {"FieldLabel", "style:parent-style-name", "Table_20_Contents"},
        {"FieldLabel", "fo:font-weight", "bold"},
        {"FieldLabel", "fo:font-size", "9pt"},
        {"FieldValueSmall", "fo:font-size", "9pt"},
        {"FieldValueItalic", "fo:font-size", "9pt"},
        {"FieldValueItalic", "fo:font-style", "italic"},
        {"FieldValueItalic", "fo:color", "#888888"},
        {"FieldValueRight", "fo:font-size", "10pt"},
        {"FieldValueRight", "fo:text-align", "end"},
        {"TableHead", "style:parent-style-name", "Table_20_Heading"},
        {"TableHead", "fo:text-align", "center"},
        {"TableHead", "fo:font-size", "9pt"},
        {"TableHead", "fo:color", "#ffffff"},
        {"TableHeadLeft", "fo:text-align", "start"},
        {"Checkline", "fo:font-size", "10pt"},
        {"Note", "fo:font-size", "9pt"},
        {"Note", "fo:color", "#555555"},
        {"NoteItalic", "fo:font-size", "8pt"},
        {"NoteItalic", "fo:font-style", "italic"},
        {"NoteItalic", "fo:color", "#777777"},
        {"BoldText", "style:family", "text"},
        {"BoldText", "fo:font-weight", "bold"},
        {"TxTbl", "style:width", "7.3in"},
        {"TxTbl", "table:align", "center"},
        {"InfoBox", "style:width", "7.3in"},
        {"InfoBox", "table:align", "center"},
        {"FinTbl", "style:width", "5in"},
        {"FinTbl", "table:align", "right"},
        {"FinTbl", "fo:margin-left", "2.3in"},
        {"TxCol1", "style:column-width", "0.5in"},
        {"TxCol2", "style:column-width", "0.6in"},
        {"TxCol3", "style:column-width", "2.8in"},
        {"TxCol4", "style:column-width", "0.85in"},
        {"TxCol5", "style:column-width", "0.95in"},
        {"TxCol6", "style:column-width", "0.95in"},
        {"TxCol7", "style:column-width", "0.65in"},
        {"FinColLbl", "style:column-width", "2.8in"},
        {"FinColVal", "style:column-width", "2.2in"},
        {"InfoCol", "style:column-width", "7.3in"},
        {"TxHeadCell", "fo:padding", "0.05in"},
        {"TxHeadCell", "fo:background-color", "#006400"},
        {"TxCell", "fo:padding", "0.04in"},
        {"TxCell", "fo:border", "0.005in solid #aaaaaa"},
        {"TxCell", "style:vertical-align", "top"},
        {"TxCellAlt", "fo:border", "0.005in solid #aaaaaa"},
        {"TxCellAlt", "fo:background-color", "#f7fbf7"},
        {"TxCellTotal", "fo:padding", "0.06in"},
        {"TxCellTotal", "fo:background-color", "#e8f0e8"},
        {"FinCellTotal", "fo:padding", "0.06in"},
        {"FinCellTotal", "fo:background-color", "#e8f0e8"},
        {"FinCellLbl", "fo:padding", "0.05in"},
        {"FinCellLbl", "fo:border", "0.005in solid #cccccc"},
        {"FinCellVal", "fo:border", "0.005in solid #cccccc"},
        {"InfoCell", "fo:padding", "0.1in"},
        {"InfoCell", "fo:background-color", "#fafaf5"},
        {"TxRow", "style:min-row-height", "0.28in"},
        {"FinRow", "style:min-row-height", "0.26in"},
        {"InfoRow", "style:min-row-height", "0.8in"},
        {"FormCtrl", "style:family", "graphic"},
        {"FormCtrl", "svg:y", "-0.16in"},
        {"FormCtrl", "style:vertical-rel", "baseline"},
    };
    // Looks only in content.xml and only at the style itself. A value inherited from a parent, or
    // a style that is missing, comes back empty and fails, and the message names the style and
    // property.
    for (const Expected& expected : cases)
        EXPECT_EQ(styleProperty(content(), expected.style, expected.property), expected.value)
            << expected.style << " " << expected.property;
}

TEST_F(TreatmentPlanLayout, MetaNamesTheLetter) {
    // openTemplate parses only content.xml and styles.xml, so the metadata is parsed here from its
    // raw entry. entry() throws if the package has none.
    const engine::XmlDocument meta = engine::parseXml(opened.entry("meta.xml"));
    // Matching on local-name() finds the title whatever namespace prefix it carries, without that
    // prefix having to be registered for XPath.
    xmlNode* title = engine::xpathFirst(meta.get(), "//*[local-name()='title']");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(characterData(title), "Treatment Plan Letter");
}

}
}
