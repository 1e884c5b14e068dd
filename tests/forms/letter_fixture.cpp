/*
 * Builds the OpenDocument body text of two letter layouts and reads paragraphs, signature labels
 * and package contents back out of documents. Both bodies share the same letterhead and signature
 * table, so they differ only in what stands between them. The reading functions turn XPath matches
 * into plain values that tests can compare. Template files are loaded as raw bytes, with empty
 * text standing for a file that could not be read.
 */
#include "tests/forms/letter_fixture.hpp"

#include "engine/package.hpp"
#include "tests/engine/odf_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessaline::forms::testing {

namespace {

// The names in double braces are left for the placeholder step of document generation. The tests
// expect the logo paragraph to read as empty text, as it holds nothing but a picture frame.
std::string letterHead() {
    return R"(<text:p text:style-name="LogoPara"><draw:frame draw:style-name="fr1" draw:name="Logo")"
           R"( text:anchor-type="as-char" svg:width="3in" svg:height="0.844in" draw:z-index="0">)"
           R"(<draw:image xlink:href="Pictures/userlogo.png" xlink:type="simple" xlink:show="embed")"
           R"( xlink:actuate="onLoad"/></draw:frame></text:p>)"
           R"(<text:p text:style-name="PracticeInfo">{{PRACTICE_NAME_HEADING}}</text:p>)"
           R"(<text:p text:style-name="PracticeInfo">{{PRACTICE_ADDRESS}}</text:p>)"
           R"(<text:p text:style-name="PracticeRule">{{PRACTICE_CONTACT}}</text:p>)"
           R"(<text:p text:style-name="LetterDate">Date: _____________________________</text:p>)";
}

// The label goes into the markup unescaped, so it must already be valid XML text. Each call yields
// two SigLabel paragraphs, the label and then the date caption.
std::string signatureColumn(const std::string& label) {
    return R"(<text:p text:style-name="FieldValue"/>)"
           R"(<text:p text:style-name="FieldValue">_____________________________________</text:p>)"
           R"(<text:p text:style-name="SigLabel">)" +
           label + "</text:p>" +
           R"(<text:p text:style-name="FieldValue"/>)"
           R"(<text:p text:style-name="FieldValue">_____________________________________</text:p>)"
           R"(<text:p text:style-name="SigLabel">Date (YYYY-MM-DD)</text:p>)";
}

std::string signatures() {
    // Holds just the opening tag; each use below has to supply its own closing tag.
    const std::string cell = R"(<table:table-cell table:style-name="SigCellEmpty" office:value-type="string">)";
    return R"(<table:table table:name="Signatures" table:style-name="SigTbl">)"
           R"(<table:table-column table:style-name="SigCol1"/><table:table-column table:style-name="SigCol2"/>)"
           R"(<table:table-column table:style-name="SigCol3"/><table:table-row>)" +
           cell + signatureColumn("Patient Signature") + "</table:table-cell>" + cell +
           R"(<text:p text:style-name="FieldValue"/></table:table-cell>)" + cell +
           signatureColumn("{{DENTIST_NAME}} — Dentist") + "</table:table-cell></table:table-row></table:table>";
}

}

// [Patient Name] stands in two places, the address block and the salutation, so a fill has to
// reach both. The two empty paragraphs around the signature table show up at the end of the tests'
// expected lists.
std::string addressedLetterBody() {
    return letterHead() +
           R"(<text:p text:style-name="LetterAddr">[Patient Name]</text:p>)"
           R"(<text:p text:style-name="LetterAddr">[Street Address]</text:p>)"
           R"(<text:p text:style-name="LetterAddr">[City, Province, Postal Code]</text:p>)"
           R"(<text:p text:style-name="Subject">RE: [[SUBJECT]]</text:p>)"
           R"(<text:p text:style-name="BodyPara">Dear [Patient Name],</text:p>)"
           R"(<text:p text:style-name="BodyPara">[[BODY]]</text:p>)"
           R"(<text:p text:style-name="Closing">Sincerely,</text:p>)"
           R"(<text:p text:style-name="BodyPara"/>)" +
           signatures() + R"(<text:p text:style-name="TinyPara"/>)";
}

// With no address, subject, salutation or closing paragraph, this body gives a fill nowhere to put
// those values.
std::string handoutBody() {
    return letterHead() +
           R"(<text:p text:style-name="BodyPara">[[BODY]]</text:p>)"
           R"(<text:p text:style-name="BodyPara"/>)" +
           signatures() + R"(<text:p text:style-name="TinyPara"/>)";
}

// GoogleTest prints mismatched paragraphs through this operator.
std::ostream& operator<<(std::ostream& out, const Paragraph& paragraph) {
    return out << paragraph.style << ": \"" << paragraph.text << '"';
}

// The single slash before text:p limits the match to direct children, so paragraphs in the
// signature table's cells or in text boxes are left out.
std::vector<Paragraph> topParagraphs(xmlDoc* document) {
    std::vector<Paragraph> paragraphs;
    for (xmlNode* paragraph : engine::xpathAll(document, "//office:text/text:p"))
        paragraphs.push_back({engine::attribute(paragraph, "text", "style-name"), engine::testing::linesOf(paragraph)});
    return paragraphs;
}

// The double slash inside the table reaches through rows and cells. For the bodies built here that
// gives four labels: patient, date, dentist, date.
std::vector<std::string> signatureLabels(xmlDoc* document) {
    std::vector<std::string> labels;
    for (xmlNode* label :
         engine::xpathAll(document, "//table:table[@table:name='Signatures']//text:p[@text:style-name='SigLabel']"))
        labels.push_back(engine::nodeText(label));
    return labels;
}

namespace {

std::string packageIn(const std::string& folder, const std::string& name) {
    // Without this check an empty folder would leave a relative path, and a file in the working
    // directory could be picked up.
    if (folder.empty()) return {};
    const std::filesystem::path file = std::filesystem::path(folder) / (name + ".ott");
    // Binary mode keeps the package bytes unchanged on platforms that translate line endings.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}

std::string shippedTemplate(const std::string& formKey) { return packageIn(TESSALINE_TEMPLATE_DIR, formKey); }

std::string shippedLayout(const std::string& layout) { return packageIn(TESSALINE_LAYOUT_DIR, layout); }

engine::XmlDocument packageContent(const std::string& package) {
    const engine::EntryMap entries = engine::readPackage(package);
    const std::string* content = entries.find("content.xml");
    // A package without content.xml hands the parser empty text instead of dereferencing a null
    // pointer.
    return engine::parseXml(content ? *content : std::string());
}

}
