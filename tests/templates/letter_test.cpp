// The two letter layouts: the addressed letter (recall, referral) and the handout (consent,
// post-operative instructions), paragraph by paragraph.
#include "tests/templates/template_files.hpp"

#include "engine/template_filler.hpp"

#include <gtest/gtest.h>

namespace tessaline::templates::testing {
namespace {

using engine::TemplateFiller;

// Stands for one child of the document body, reduced to what a layout comparison needs. A table
// keeps its name and style but an empty text, so a change inside the signature table shows up in
// the signature test below and not in the paragraph comparison.
struct Block {
    std::string element;  // "p" or the table's name
    std::string style;
    std::string text;

    bool operator==(const Block&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print the blocks of a
// failed comparison, for example p[Closing] "Sincerely,". Without it a mismatch would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Block& block) {
    return out << block.element << "[" << block.style << "] \"" << block.text << "\"";
}

// Keeps the order of the body. Anything that is not a table:table is recorded as "p" with its
// text:style-name, so an unexpected kind of element still takes a place in the list and shifts the
// comparison.
std::vector<Block> blocksOf(xmlDoc* content) {
    std::vector<Block> blocks;
    for (xmlNode* node : bodyBlocks(content)) {
        // A table goes in under its own name, which lets the expected list say where "Signatures"
        // stands and not merely that some table is there.
        if (engine::isElement(node, "table", "table"))
            blocks.push_back(
                {engine::attribute(node, "table", "name"), engine::attribute(node, "table", "style-name"), ""});
        else
            blocks.push_back({"p", engine::attribute(node, "text", "style-name"), characterData(node)});
    }
    return blocks;
}

// Six characters of "Date: " and 29 underscores make 35 in all. The comparison is exact, so a
// template whose rule is one underscore longer or shorter fails.
const std::string dateLine = "Date: " + std::string(29, '_');

// One test case. The key opens the template and also names the test instance, the blocks are the
// whole expected body from logo to closing paragraph, and patientSigns picks which signature cells
// are expected.
struct LetterLayout {
    std::string key;
    std::vector<Block> blocks;
    // When true, the left cell belongs to the patient and the right one to the dentist, each with
    // a date line. When false, the dentist has the left cell and the other two stay blank.
    bool patientSigns;
};

void PrintTo(const LetterLayout& layout, std::ostream* out) { *out << layout.key; }

// Both layouts start with the same five head blocks. The letter adds ten, giving 15, and the
// handout adds four, giving 9. The list is a function-local static, so the returned reference
// stays valid until the program ends.
const std::vector<LetterLayout>& letterLayouts() {
    static const std::vector<Block> head = {{"p", "LogoPara", ""},
                                            {"p", "PracticeInfo", "{{PRACTICE_NAME_HEADING}}"},
                                            {"p", "PracticeInfo", "{{PRACTICE_ADDRESS}}"},
                                            {"p", "PracticeRule", "{{PRACTICE_CONTACT}}"},
                                            {"p", "LetterDate", dateLine}};
    // Takes its first argument by value and appends to that copy. The shared head therefore stays
    // at five blocks and can be used again for the second layout.
    auto with = [](std::vector<Block> blocks, const std::vector<Block>& more) {
        blocks.insert(blocks.end(), more.begin(), more.end());
        return blocks;
    };
    const std::vector<Block> letter = with(head, {{"p", "LetterAddr", "[Patient Name]"},
                                                  {"p", "LetterAddr", "[Street Address]"},
                                                  {"p", "LetterAddr", "[City, Province, Postal Code]"},
                                                  {"p", "Subject", "RE: [[SUBJECT]]"},
                                                  {"p", "BodyPara", "Dear [Patient Name],"},
                                                  {"p", "BodyPara", "[[BODY]]"},
                                                  {"p", "Closing", "Sincerely,"},
                                                  {"p", "SignSpace", ""},
                                                  {"Signatures", "SigTbl", ""},
                                                  {"p", "TinyPara", ""}});
    const std::vector<Block> handout = with(
        head,
        {{"p", "BodyPara", "[[BODY]]"}, {"p", "SignSpace", ""}, {"Signatures", "SigTbl", ""}, {"p", "TinyPara", ""}});
    // A letter is the dentist's alone; the patient signs a handout.
    static const std::vector<LetterLayout> layouts = {{"addressed_letter", letter, false}, {"handout", handout, true}};
    return layouts;
}

class Letter : public ::testing::TestWithParam<LetterLayout> {
protected:
    // GoogleTest builds a new fixture for each test, so every test works on its own parsed copy.
    // The parameter is already set when members are initialised, which is why GetParam() can be
    // used here.
    OpenTemplate opened = openTemplate(GetParam().key);
    xmlDoc* content() const { return opened.content.get(); }
};

TEST_P(Letter, HasItsParagraphsInOrder) {
    // Compares element, style and text of each block in one go, so a missing, extra or swapped
    // paragraph fails as well as a changed wording.
    EXPECT_EQ(blocksOf(content()), GetParam().blocks);
    // The fill finds its bracketed texts only where each stands unbroken in one text node.
    for (xmlNode* paragraph : engine::xpathAll(content(), "//office:text/text:p[position() > 1]")) {
        // The path above skips the first paragraph, which holds the logo frame. An empty paragraph
        // passes; any other must have a single text child. "Dear [Patient Name]," with the
        // bracketed part in a span would have a text node followed by the span, and fail.
        EXPECT_TRUE(!paragraph->children || (paragraph->children->type == XML_TEXT_NODE && !paragraph->children->next))
            << characterData(paragraph);
    }
}

TEST_P(Letter, ShowsNoFormControls) {
    // The path is a union, so a null result means that neither a forms container nor a drawn
    // control exists anywhere in the content.
    EXPECT_EQ(engine::xpathFirst(content(), "//office:forms | //draw:control"), nullptr);
}

TEST_P(Letter, SignatureBlockHasItsSignersAndASpacer) {
    xmlNode* signatures = findTable(content(), "Signatures");
    ASSERT_NE(signatures, nullptr);
    const auto columns = engine::xpathAll(content(), "table:table-column", signatures);
    // Stops the test here on another count, because the loop below uses the column index to read
    // the three-entry widths list.
    ASSERT_EQ(columns.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> widths = {
        {"SigCol1", "3.5in"}, {"SigCol2", "0.3in"}, {"SigCol3", "3.5in"}};
    // Checks each column twice: that it names the expected style, and that this style has the
    // expected width. The widths 3.5, 0.3 and 3.5 add up to the table width of 7.3in checked after
    // the loop.
    for (std::size_t index = 0; index < columns.size(); ++index) {
        EXPECT_EQ(engine::attribute(columns[index], "table", "style-name"), widths[index].first);
        EXPECT_EQ(styleProperty(content(), widths[index].first, "style:column-width"), widths[index].second);
    }
    EXPECT_EQ(styleProperty(content(), "SigTbl", "style:width"), "7.3in");
    EXPECT_EQ(styleProperty(content(), "SigTbl", "table:align"), "center");

    const auto rows = TemplateFiller::rowsOf(signatures);
    // Must hold before rows.front() is used, since front() on an empty vector is undefined. The
    // same goes for the cell count and the indexes 0 to 2 below.
    ASSERT_EQ(rows.size(), 1u);
    const auto cells = TemplateFiller::cellsOf(rows.front());
    ASSERT_EQ(cells.size(), 3u);
    const std::string line(37, '_');
    // Pairs the style with the text of each paragraph directly inside the cell, so an empty spacer
    // paragraph counts and a right text in a wrong style fails.
    auto paragraphs = [&](xmlNode* cell) {
        std::vector<std::pair<std::string, std::string>> found;
        for (xmlNode* paragraph : engine::xpathAll(content(), "text:p", cell))
            found.emplace_back(engine::attribute(paragraph, "text", "style-name"), characterData(paragraph));
        return found;
    };
    // A signer who also dates the page has six paragraphs: an empty one, a rule of 37 underscores
    // and a label, then the same three again for the date.
    auto signer = [&](const std::string& label) {
        return std::vector<std::pair<std::string, std::string>>{
            {"FieldValue", ""}, {"FieldValue", line}, {"SigLabel", label},
            {"FieldValue", ""}, {"FieldValue", line}, {"SigLabel", "Date (YYYY-MM-DD)"}};
    };
    // An unused cell still holds one empty paragraph, so it is compared with a list of one pair
    // and not with an empty list.
    const std::vector<std::pair<std::string, std::string>> blank = {{"FieldValue", ""}};
    if (GetParam().patientSigns) {
        EXPECT_EQ(paragraphs(cells[0]), signer("Patient Signature"));
        EXPECT_EQ(paragraphs(cells[1]), blank);
        EXPECT_EQ(paragraphs(cells[2]), signer("{{DENTIST_NAME}} — Dentist"));
    } else {
        // The letter is dated at its head: the dentist's line has no date line under it.
        EXPECT_EQ(paragraphs(cells[0]),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"FieldValue", ""}, {"FieldValue", line}, {"SigLabel", "{{DENTIST_NAME}} — Dentist"}}));
        EXPECT_EQ(paragraphs(cells[1]), blank);
        EXPECT_EQ(paragraphs(cells[2]), blank);
    }
    // The block stays whole, on the page of the line above it.
    EXPECT_EQ(styleProperty(content(), engine::attribute(rows.front(), "table", "style-name"), "fo:keep-together"),
              "always");
    // SignSpace is the block directly before the Signatures table in both layouts, so its
    // keep-with-next is what ties the table to the text above.
    EXPECT_EQ(styleProperty(content(), "SignSpace", "fo:keep-with-next"), "always");
    // All three cells share one style, which is why padding and vertical alignment need checking
    // only once below.
    for (xmlNode* cell : cells) EXPECT_EQ(engine::attribute(cell, "table", "style-name"), "SigCellEmpty");
    EXPECT_EQ(styleProperty(content(), "SigCellEmpty", "fo:padding"), "0.04in");
    EXPECT_EQ(styleProperty(content(), "SigCellEmpty", "style:vertical-align"), "bottom");
}

// Each row of the list is one style, one property and the exact string expected for it. Lengths
// are compared as text, so "0.10in" would not match "0.1in". The empty value for PracticeRule's
// alignment means that the lookup must come back empty.
TEST_P(Letter, StylesHaveTheirLook) {
    struct Expected {
        const char* style;
        const char* property;
        const char* value;
    };
    const Expected cases[] = {
        {"LogoPara", "fo:text-align", "center"},
        {"LogoPara", "fo:margin-top", "0in"},
        {"LogoPara", "fo:margin-bottom", "0.05in"},
        {"PracticeInfo", "fo:text-align", "center"},
        {"PracticeInfo", "fo:margin-bottom", "0.02in"},
        {"PracticeInfo", "fo:font-size", "9pt"},
        {"PracticeInfo", "fo:color", "#333333"},
        {"PracticeRule", "fo:text-align", ""},
        {"PracticeRule", "fo:margin-top", "0.05in"},
        {"PracticeRule", "fo:margin-bottom", "0.15in"},
        {"PracticeRule", "fo:border-bottom", "0.03in solid #006400"},
        {"PracticeRule", "fo:padding-bottom", "0.05in"},
        {"LetterDate", "fo:text-align", "end"},
        {"LetterDate", "fo:margin-bottom", "0.15in"},
        {"LetterDate", "fo:font-size", "10pt"},
        {"LetterAddr", "fo:margin-bottom", "0.02in"},
        {"LetterAddr", "fo:font-size", "10pt"},
        {"Subject", "fo:margin-top", "0.15in"},
        {"Subject", "fo:margin-bottom", "0.1in"},
        {"Subject", "fo:font-size", "11pt"},
        {"Subject", "fo:font-weight", "bold"},
        {"Subject", "fo:color", "#006400"},
        {"BodyPara", "fo:margin-bottom", "0.1in"},
        {"BodyPara", "fo:line-height", "130%"},
        {"BodyPara", "fo:font-size", "10pt"},
        {"Closing", "fo:margin-top", "0.15in"},
        {"Closing", "fo:margin-bottom", "0.05in"},
        {"Closing", "fo:font-size", "10pt"},
        {"FieldValue", "style:parent-style-name", "Table_20_Contents"},
        {"FieldValue", "fo:font-size", "10pt"},
        {"SigLabel", "fo:font-size", "8pt"},
        {"SigLabel", "fo:color", "#555555"},
        {"TinyPara", "fo:margin-top", "0in"},
        {"TinyPara", "fo:margin-bottom", "0in"},
        {"TinyPara", "fo:line-height", "0.02in"},
        {"TinyPara", "fo:font-size", "1pt"},
        {"LogoGfx", "style:parent-style-name", "Graphics"},
        {"LogoGfx", "style:vertical-pos", "top"},
        {"LogoGfx", "style:vertical-rel", "paragraph"},
        {"LogoGfx", "style:horizontal-pos", "center"},
        {"LogoGfx", "style:horizontal-rel", "paragraph"},
    };
    // EXPECT lets the loop run on after a mismatch, so one run lists all the differences. The
    // message names style and property because values such as "0.05in" occur in several rows.
    for (const Expected& expected : cases)
        EXPECT_EQ(styleProperty(content(), expected.style, expected.property), expected.value)
            << expected.style << " " << expected.property;
    // FieldValue is left out because its parent is Table_20_Contents, as the list above requires.
    for (const char* style : {"LogoPara", "PracticeInfo", "PracticeRule", "LetterDate", "LetterAddr", "Subject",
                              "BodyPara", "Closing", "SigLabel", "TinyPara"})
        EXPECT_EQ(styleProperty(content(), style, "style:parent-style-name"), "Standard") << style;
    xmlNode* frame = engine::xpathFirst(content(), "//draw:frame[@draw:name='Logo']");
    EXPECT_EQ(engine::attribute(frame, "draw", "style-name"), "LogoGfx");
    EXPECT_EQ(engine::attribute(frame, "svg", "height"), "0.844in");
}

// Uses the key as the instance name, giving names such as
// Layouts/Letter.ShowsNoFormControls/handout. GoogleTest needs these names to be unique and to
// hold only letters, digits and underscores, so a new key has to follow that too.
INSTANTIATE_TEST_SUITE_P(Layouts, Letter, ::testing::ValuesIn(letterLayouts()),
                         [](const auto& info) { return info.param.key; });

}
}
