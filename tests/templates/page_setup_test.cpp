// The page setup every template shares: US Letter, margins, footer, default text, shared styles.
#include "tests/templates/template_files.hpp"

#include <gtest/gtest.h>

namespace tessaline::templates::testing {
namespace {

// Carries only the layout key. Each test opens its template anew and looks mostly at the styles
// document, where page layout, footer and shared styles live.
class PageSetup : public ::testing::TestWithParam<std::string> {};

// Follows the chain OpenDocument uses: the master page "Standard" names a page layout, and that
// layout holds the measurements. Each ASSERT protects the next step, which reads from the node
// just found.
TEST_P(PageSetup, IsUsLetterPortraitWithTheCommonMargins) {
    const OpenTemplate opened = openTemplate(GetParam());
    xmlNode* master = engine::xpathFirst(opened.styles.get(), "//style:master-page[@style:name='Standard']");
    ASSERT_NE(master, nullptr);
    xmlNode* layout =
        engine::xpathFirst(opened.styles.get(), "//style:page-layout[@style:name='" +
                                                    engine::attribute(master, "style", "page-layout-name") + "']");
    ASSERT_NE(layout, nullptr);
    xmlNode* page = engine::xpathFirst(opened.styles.get(), "style:page-layout-properties", layout);
    ASSERT_NE(page, nullptr);
    // The page width less both side margins, 8.5 - 0.6 - 0.6, leaves 7.3in. The table widths in
    // the letter and predetermination tests depend on that figure, so a change to these margins
    // has to be carried over there.
    const std::map<std::string, std::string> expected = {{"page-width", "8.5in"},  {"page-height", "11in"},
                                                         {"margin-top", "0.5in"},  {"margin-bottom", "0.5in"},
                                                         {"margin-left", "0.6in"}, {"margin-right", "0.6in"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(engine::attribute(page, "fo", name), value) << name;
    EXPECT_EQ(engine::attribute(page, "style", "print-orientation"), "portrait");
    // The search starts at the layout found above, so the footer properties of some other page
    // layout cannot satisfy it.
    xmlNode* footer =
        engine::xpathFirst(opened.styles.get(), "style:footer-style/style:header-footer-properties", layout);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(engine::attribute(footer, "fo", "min-height"), "0.3in");
    EXPECT_EQ(engine::attribute(footer, "fo", "margin-top"), "0.08in");
}

TEST_P(PageSetup, FooterShowsThePracticeAndThePageCount) {
    const OpenTemplate opened = openTemplate(GetParam());
    const auto paragraphs =
        engine::xpathAll(opened.styles.get(), "//style:master-page[@style:name='Standard']/style:footer/text:p");
    // Both paragraphs are indexed below, so any other count ends the test here.
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(characterData(paragraphs[0]), "{{PRACTICE_FOOTER}}");
    xmlNode* pages = paragraphs[1];
    std::vector<std::string> parts;
    // Flattens the mixed content into strings, with text nodes as they are and elements as their
    // name in angle brackets. One comparison then covers wording, spaces, order and the absence of
    // extra spans.
    for (xmlNode* child = pages->children; child; child = child->next)
        parts.push_back(child->type == XML_TEXT_NODE
                            ? reinterpret_cast<const char*>(child->content)
                            : "<" + std::string(reinterpret_cast<const char*>(child->name)) + ">");
    EXPECT_EQ(parts, (std::vector<std::string>{"Page ", "<page-number>", " of ", "<page-count>"}));
    // The second child is the page-number field, as the list just compared expects. The value
    // "current" makes it show the number of the page it stands on.
    EXPECT_EQ(engine::attribute(pages->children->next, "text", "select-page"), "current");
    for (xmlNode* paragraph : paragraphs) EXPECT_EQ(engine::attribute(paragraph, "text", "style-name"), "Footer");
}

TEST_P(PageSetup, DefaultTextIsArialTenPointEnglishCanada) {
    const OpenTemplate opened = openTemplate(GetParam());
    // The default style of the paragraph family applies wherever a paragraph style and its parents
    // leave a property unset, so font, size and language are checked here once.
    xmlNode* text = engine::xpathFirst(opened.styles.get(),
                                       "//style:default-style[@style:family='paragraph']/style:text-properties");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(engine::attribute(text, "style", "font-name"), "Arial");
    EXPECT_EQ(engine::attribute(text, "fo", "font-size"), "10pt");
    EXPECT_EQ(engine::attribute(text, "fo", "language"), "en");
    EXPECT_EQ(engine::attribute(text, "fo", "country"), "CA");
    // A style refers to a font by the name of a style:font-face declaration, so naming Arial is
    // not enough without one.
    EXPECT_NE(engine::xpathFirst(opened.styles.get(), "//style:font-face[@style:name='Arial']"), nullptr);
}

TEST_P(PageSetup, SharedStylesHaveTheirLook) {
    const OpenTemplate opened = openTemplate(GetParam());
    struct Expected {
        const char* style;
        const char* property;
        const char* value;
    };
    // In style names _20_ is OpenDocument's encoding of a space, so Section_20_Header is shown as
    // "Section Header". Rows with style:family check an attribute of the style itself through the
    // same lookup as the formatting properties.
    const Expected cases[] = {
        {"Standard", "style:family", "paragraph"},
        {"Heading", "fo:font-size", "12pt"},
        {"Heading", "fo:font-weight", "bold"},
        {"Title", "fo:font-size", "16pt"},
        {"Title", "fo:font-weight", "bold"},
        {"Title", "fo:color", "#006400"},
        {"Title", "fo:text-align", "center"},
        {"Section_20_Header", "style:display-name", "Section Header"},
        {"Section_20_Header", "fo:font-size", "11pt"},
        {"Section_20_Header", "fo:font-weight", "bold"},
        {"Section_20_Header", "fo:text-transform", "uppercase"},
        {"Section_20_Header", "fo:color", "#006400"},
        {"Section_20_Header", "fo:border-bottom", "1pt solid #006400"},
        {"Table_20_Contents", "style:family", "paragraph"},
        {"Table_20_Heading", "fo:color", "#ffffff"},
        {"Table_20_Heading", "fo:font-weight", "bold"},
        {"Table_20_Heading", "fo:text-align", "center"},
        {"Footer", "fo:font-size", "8pt"},
        {"Footer", "fo:color", "#666666"},
        {"Footer", "fo:text-align", "center"},
        {"Graphics", "style:family", "graphic"},
        {"Graphics", "style:horizontal-pos", "center"},
        {"Graphics", "style:horizontal-rel", "paragraph"},
        {"Graphics", "style:wrap", "none"},
    };
    for (const Expected& expected : cases)
        EXPECT_EQ(styleProperty(opened.styles.get(), expected.style, expected.property), expected.value)
            << expected.style << " " << expected.property;
}

// Runs each test of the fixture once for each built layout, so a layout that builtLayouts() gains
// is checked against the same page setup without a change here.
INSTANTIATE_TEST_SUITE_P(Templates, PageSetup, ::testing::ValuesIn(builtLayouts()),
                         [](const auto& info) { return info.param; });

}
}
