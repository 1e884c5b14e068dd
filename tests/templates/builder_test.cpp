// The template builder: what a source turns into, and the errors a faulty source gets.
#include "templates/builder/template_package.hpp"
#include "templates/builder/zip_writer.hpp"

#include "engine/package.hpp"
#include "engine/template_filler.hpp"
#include "engine/xml.hpp"
#include "tests/templates/template_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tessaline::templates::testing {
namespace {

// Each test gets a fresh folder, where build writes its source file. The two helpers after build
// rest on it: failure turns its exception into text, and content parses the content.xml among its
// entries.
class TemplateBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "template-builder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Builds a template whose body is `body`, with the shared package parts, styles and blocks.
    PackageEntries build(const std::string& body) {
        const std::filesystem::path source = folder_ / "source.xml";
        // The stream is a temporary that dies at the end of this statement, which flushes and
        // closes the file before buildTemplatePackage reads it.
        std::ofstream(source)
            << "<t:template title=\"T\" subject=\"S\" description=\"D\" styles=\"common predetermination\">" << body
            << "</t:template>";
        return buildTemplatePackage(TESSALINE_TEMPLATE_SOURCES, source);
    }

    // A build that unexpectedly succeeds comes back as a sentence matching none of the expected
    // reasons, so the caller's search fails and shows it.
    std::string failure(const std::string& body) {
        try {
            build(body);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "built without an error";
    }

    engine::XmlDocument content(const std::string& body) {
        for (const auto& [name, bytes] : build(body))
            if (name == "content.xml") return engine::parseXml(bytes);
        throw std::runtime_error("no content.xml");
    }

private:
    std::filesystem::path folder_;
};

TEST_F(TemplateBuilder, FaultySourcesFailWithTheirReason) {
    // Each reason is looked for as a part of the message. The two-cell grid row shows how width is
    // counted: one label and one value take 1 + 1 = 2 of the 4 columns.
    const std::pair<std::string, std::string> cases[] = {
        {R"src(<t:use block="no-such-block"/>)src", "no block named no-such-block"},
        {R"src(<t:use block="title" title="A"/>)src", "block title needs the parameter intro"},
        {R"src(<t:use block="title" title="A" intro="B" colour="red"/>)src", "block title has no parameter colour"},
        {R"src(<t:grid name="G"><t:row><t:label>A</t:label><t:value/></t:row></t:grid>)src",
         "a grid row spans 4 columns, this one 2"},
        {R"src(<t:grid name="G"><t:row><t:label>A</t:label><text:p/></t:row></t:grid>)src",
         "a grid row holds only t:label and t:value"},
        {R"src(<t:grid><t:row/></t:grid>)src", "t:grid needs a name"},
        {R"src(<text:p><t:box/></text:p>)src", "t:box needs a label or a name"},
        {R"src(<t:frobnicate/>)src", "unknown source element t:frobnicate"},
        {R"src(Loose words)src", "text outside a paragraph: Loose words"},
        {R"src(<text:p>${nothing}</text:p>)src", "unfilled parameter in text: ${nothing}"},
        {R"src(<text:p>)src", "XML parse error"},
    };
    for (const auto& [body, reason] : cases)
        EXPECT_NE(failure(body).find(reason), std::string::npos) << body << " → " << failure(body);
}

TEST_F(TemplateBuilder, BlocksAndRepeatsFillTheirParameters) {
    // The block gives two paragraphs, one per parameter, and the repeat splits its values at
    // spaces into three more. The escaped ampersand in the title reads as a plain one once the
    // built XML is parsed.
    const auto document = content(R"src(<t:use block="title" title="A &amp; B" intro="Why"/>
        <t:repeat values="1 2 3"><text:p>Item ${value}</text:p></t:repeat>)src");
    std::vector<std::string> texts;
    for (xmlNode* paragraph : bodyBlocks(document.get())) texts.push_back(characterData(paragraph));
    EXPECT_EQ(texts, (std::vector<std::string>{"A & B", "Why", "Item 1", "Item 2", "Item 3"}));
}

TEST_F(TemplateBuilder, ParagraphTextReadsAsItDisplays) {
    const auto document = content(R"src(
        <text:p>
          Spread over
             two   lines
        </text:p>
        <text:p>
          <t:box label="A"/> A<text:s text:c="3"/>
          <t:box label="B"/> B
        </text:p>)src");
    const auto paragraphs = bodyBlocks(document.get());
    ASSERT_EQ(paragraphs.size(), 2u);
    // Line breaks, indentation and the run of three spaces each shrink to one space between words,
    // and vanish at both ends of the paragraph.
    EXPECT_EQ(characterData(paragraphs[0]), "Spread over two lines");
    std::vector<std::string> parts;
    // Text is kept as it is and elements become their local name in angle brackets, which pins
    // each space. One survives between a box and its letter; the line break after text:s leaves
    // nothing behind.
    for (xmlNode* child = paragraphs[1]->children; child; child = child->next)
        parts.push_back(child->type == XML_TEXT_NODE
                            ? reinterpret_cast<const char*>(child->content)
                            : std::string("<") + reinterpret_cast<const char*>(child->name) + ">");
    EXPECT_EQ(parts, (std::vector<std::string>{"<control>", " A", "<s>", "<control>", " B"}));
}

TEST_F(TemplateBuilder, GridsBecomeLabelledTablesWithSpans) {
    const auto document = content(R"src(<t:grid name="Findings">
        <t:row><t:label>Tooth</t:label><t:value/><t:label>Date</t:label><t:value>x</t:value></t:row>
        <t:row><t:label>Note</t:label><t:value span="3"/></t:row></t:grid>)src");
    xmlNode* table = findTable(document.get(), "Findings");
    ASSERT_NE(table, nullptr);
    // tableTexts leaves covered cells out, so the second row reads as two texts although it fills
    // the grid: the label takes 1 column and the value 3, which leaves 2 covered cells.
    EXPECT_EQ(tableTexts(table), (std::vector<std::vector<std::string>>{{"Tooth", "", "Date", "x"}, {"Note", ""}}));
    EXPECT_EQ(engine::xpathAll(document.get(), "table:table-row[2]/table:covered-table-cell", table).size(), 2u);
    EXPECT_EQ(engine::xpathAll(document.get(), "table:table-column", table).size(), 4u);
}

TEST_F(TemplateBuilder, CheckboxesGetUniqueNamesFromTheirLabels) {
    const auto document = content(R"src(<text:p><t:box label="Yes (attach)"/><t:box label="Yes (attach)"/>
        <t:box label="≥ 50%"/><t:box name="chosen"/></text:p>)src");
    std::vector<std::pair<std::string, std::string>> boxes;
    for (xmlNode* model : engine::xpathAll(document.get(), "//form:checkbox"))
        boxes.emplace_back(engine::attribute(model, "form", "name"), engine::attribute(model, "form", "label"));
    // The label is lowercased, with underscores for the characters between its words and none left
    // at the end; a repeated name gets a number, here _2. A box given a name keeps it and reads as
    // having an empty label.
    EXPECT_EQ(
        boxes,
        (std::vector<std::pair<std::string, std::string>>{
            {"yes_attach", "Yes (attach)"}, {"yes_attach_2", "Yes (attach)"}, {"box_50", "≥ 50%"}, {"chosen", ""}}));
    EXPECT_EQ(engine::TemplateFiller::controlsIn(xmlDocGetRootElement(document.get())),
              (std::vector<std::string>{"yes_attach", "yes_attach_2", "box_50", "chosen"}));
}

TEST_F(TemplateBuilder, TheSameSourceBuildsToTheSameBytes) {
    const std::string body = R"src(<t:use block="letterhead"/><text:p>Body</text:p>)src";
    // Whole archives are compared, so an unstable entry order or a generated name that differed
    // between builds would show.
    EXPECT_EQ(zipPackage(build(body)), zipPackage(build(body)));
}

TEST(TemplateArchive, KeepsDirectoriesAndStoresTheMimetypeFirst) {
    const std::string archive =
        zipPackage({{"mimetype", "type"}, {"Pictures/", ""}, {"content.xml", std::string(500, 'x')}});
    const engine::EntryMap entries = engine::readPackage(archive);
    ASSERT_EQ(entries.entries().size(), 3u);
    EXPECT_EQ(entries.entries()[0], (std::pair<std::string, std::string>{"mimetype", "type"}));
    EXPECT_EQ(entries.entries()[1].first, "Pictures/");
    EXPECT_EQ(*entries.find("content.xml"), std::string(500, 'x'));
    // A ZIP local header has 30 fixed bytes, followed by the 8 of the name and, with no extra
    // field, straight away by the 4 of the data: 8 + 4 = 12.
    EXPECT_EQ(archive.substr(30, 12), "mimetypetype");  // stored, right after its header
}

}
}
