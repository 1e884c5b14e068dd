/*
 * Joins small documents built in memory with combineDocuments, then unpacks the result and queries
 * its XML by XPath. The inputs differ only in their body, so they share table names, styles and
 * footers, and the tests can see how combining settles such clashes. Page breaks are followed from
 * the paragraph to the style it names, since that is where the break is set. The last test covers
 * inputs that must be refused.
 */
#include "engine/combine_documents.hpp"
#include "engine/error.hpp"
#include "engine/package.hpp"
#include "engine/xml.hpp"
#include "odf_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using testing::buildTemplate;
using testing::contentDocument;
using testing::standardTemplate;

std::string documentWith(const std::string& body) {
    testing::TemplateParts parts = standardTemplate();
    parts.content = contentDocument(body);
    return buildTemplate(parts);
}

// Only the number in the heading differs between letters. The table name "Signatures" and the
// style "Heading" repeat on purpose, so joining two letters makes their names collide.
std::string letter(int number) {
    return R"(<text:p text:style-name="Heading">Letter )" + std::to_string(number) +
           R"(</text:p><table:table table:name="Signatures"><table:table-column/><table:table-row>)"
           R"(<table:table-cell><text:p/></table:table-cell></table:table-row></table:table>)";
}

// The named part must be in the package, as the result of find is dereferenced directly. Keep the
// returned document in a local while using its nodes, because they belong to its tree.
XmlDocument part(const std::string& package, const std::string& name) {
    return parseXml(*readPackage(package).find(name));
}

// Gives one value for each matching element, so comparing the whole list also checks how many
// there are and their order.
std::vector<std::string> attributes(xmlDoc* document, const std::string& path, const char* prefix,
                                    const char* localName) {
    std::vector<std::string> values;
    for (xmlNode* element : xpathAll(document, path)) values.push_back(attribute(element, prefix, localName));
    return values;
}

TEST(CombineDocuments, StartsEveryLaterDocumentOnANewPageWithItsNamesNumbered) {
    const std::string combined =
        combineDocuments({documentWith(letter(1)), documentWith(letter(2)), documentWith(letter(3))});
    const XmlDocument content = part(combined, "content.xml");
    std::vector<std::string> texts;
    // The path takes direct children of office:text only, so the empty paragraphs inside the table
    // cells are not counted.
    for (xmlNode* paragraph : xpathAll(content.get(), "//office:text/text:p"))
        texts.push_back(characterData(paragraph));
    EXPECT_EQ(texts, (std::vector<std::string>{"Letter 1", "Letter 2", "Letter 3"}));
    EXPECT_EQ(attributes(content.get(), "//office:text/table:table", "table", "name"),
              (std::vector<std::string>{"Signatures", "Signatures_2", "Signatures_3"}));

    const std::vector<std::string> styles = attributes(content.get(), "//office:text/text:p", "text", "style-name");
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(styles[0], "Heading");
    // Letter 1 keeps its own style because nothing comes before it. Letters 2 and 3 share one
    // added style, which inherits from "Heading" and sets the page break.
    EXPECT_EQ(styles[1], styles[2]);
    xmlNode* pageStart = xpathFirst(content.get(), "//style:style[@style:name='" + styles[1] + "']");
    ASSERT_NE(pageStart, nullptr);
    EXPECT_EQ(attribute(pageStart, "style", "parent-style-name"), "Heading");
    EXPECT_EQ(attribute(xpathFirst(content.get(), "style:paragraph-properties", pageStart), "fo", "break-before"),
              "page");

    // "Page 3 of 3" would count every letter's pages: that footer line goes, the others stay.
    const XmlDocument styleDocument = part(combined, "styles.xml");
    EXPECT_EQ(xpathFirst(styleDocument.get(), "//text:page-count"), nullptr);
    EXPECT_EQ(xpathAll(styleDocument.get(), "//style:footer/text:p").size(), 1u);
}

TEST(CombineDocuments, PutsAPageBreakBeforeADocumentThatOpensWithATable) {
    // Cuts the heading off letter 2, so its body starts with the table and has no opening
    // paragraph to carry the break.
    const std::string table = letter(2).substr(letter(2).find("<table:table"));
    const XmlDocument content = part(combineDocuments({documentWith(letter(1)), documentWith(table)}), "content.xml");
    xmlNode* second = xpathFirst(content.get(), "//office:text/table:table[2]");
    ASSERT_NE(second, nullptr);
    // Letter 1 ends with its table, so a paragraph found between the two tables must have been put
    // there by combining.
    xmlNode* before = xmlPreviousElementSibling(second);
    ASSERT_TRUE(isElement(before, "text", "p"));
    xmlNode* style =
        xpathFirst(content.get(), "//style:style[@style:name='" + attribute(before, "text", "style-name") + "']");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(attribute(xpathFirst(content.get(), "style:paragraph-properties", style), "fo", "break-before"), "page");
}

TEST(CombineDocuments, RefusesWhatItCannotCombine) {
    EXPECT_THROW(combineDocuments({}), EngineError);
    EXPECT_THROW(combineDocuments({documentWith(letter(1)), "not a package"}), EngineError);
    // Catches by hand because the message matters too: it counts documents from 1, so the second
    // in the list is "document 2".
    try {
        combineDocuments({documentWith(letter(1)), documentWith(testing::standardBody())});
        ADD_FAILURE() << "combined a document with form controls";
    } catch (const EngineError& error) {
        EXPECT_EQ(std::string(error.what()), "document 2 has form controls and cannot be combined");
    }
}

}
}
