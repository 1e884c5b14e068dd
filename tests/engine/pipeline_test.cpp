/*
 * Generates whole documents from a small built template and reads them back: unzipped, with
 * content.xml and styles.xml parsed again. generate is the route for documents that should succeed
 * and also runs the package checker on them; failureOf is the route for templates and fills that
 * should be refused, and returns the message. The tests cover identity texts, the logo, the
 * package layout, refusals and what may be kept from one document to the next. That kept state
 * outlives a single call, so tests about it begin with forgetPreparedTemplates.
 */
#include "engine/pipeline.hpp"
#include "engine/error.hpp"
#include "engine/package.hpp"
#include "engine/prepared_template.hpp"
#include "engine/template_filler.hpp"
#include "engine/xml.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using Json = nlohmann::ordered_json;
using testing::buildTemplate;
using testing::contentDocument;
using testing::jpegHeader;
using testing::pngHeader;
using testing::standardBody;
using testing::standardTemplate;
using testing::TemplateParts;

constexpr std::string_view documentMediaType = "application/vnd.oasis.opendocument.text";

void noFill(TemplateFiller&, const Json&) {}

// Writes the engine data's "notes" into the template's "Notes" paragraph.
void fillNotes(TemplateFiller& filler, const Json& data) {
    for (xmlNode* paragraph : xpathAll(filler.document(), "//text:p"))
        if (nodeText(paragraph) == "Notes") TemplateFiller::setParagraphText(paragraph, data.value("notes", ""));
}

// One generated document in the forms the tests look at: the raw bytes for the ZIP layout, the
// unpacked entries, and two parsed parts. The xmlNode pointers taken from content and styles
// belong to those documents, so a Generated must outlive the nodes read from it.
struct Generated {
    std::string bytes;
    EntryMap entries;
    XmlDocument content;
    XmlDocument styles;

    const std::string& entry(std::string_view name) const {
        // The method returns a reference, so the empty string given for an absent entry must
        // outlive the call; a local one would dangle. An absent entry thus compares like an empty
        // one.
        static const std::string missing;
        const std::string* found = entries.find(name);
        return found ? *found : missing;
    }
    std::vector<std::string> paragraphTexts(const std::string& expression) const {
        std::vector<std::string> texts;
        for (xmlNode* node : xpathAll(content.get(), expression)) texts.push_back(nodeText(node));
        return texts;
    }
};

// Every package generated here also goes through the package checker.
Generated generate(const TemplateParts& parts, const DocumentIdentity& identity, FillOperation fill = noFill,
                   const Json& data = Json::object()) {
    Generated generated;
    generated.bytes = generateDocument(buildTemplate(parts), "test_form", data, identity, fill);
    // The running test's name goes to the checker with the bytes. EXPECT is used because gtest's
    // ASSERT macros need a function returning void, so after a checker failure the document is
    // still read and returned.
    EXPECT_EQ(
        testing::odfCheckFailures(generated.bytes, ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        "");
    generated.entries = readPackage(generated.bytes);
    generated.content = parseXml(generated.entry("content.xml"));
    generated.styles = parseXml(generated.entry("styles.xml"));
    return generated;
}

std::string failureOf(const std::string& templateBytes, FillOperation fill) {
    try {
        // The key only shows up when the fill is null: a valid template then fails with "unknown
        // template: nope", while a fill that is given runs under this key too. Only EngineError is
        // caught; another exception type goes on to gtest and fails the test.
        generateDocument(templateBytes, "nope", Json::object(), {}, fill);
    } catch (const EngineError& error) {
        return error.what();
    }
    // Reached when nothing was thrown. The text equals no expected message, so a missing refusal
    // shows up as a mismatch.
    return "(no failure)";
}

DocumentIdentity practice() {
    return {
        "Maple Dental", "1 Main St, Toronto", "Tel: 416-555-0100", "Maple Dental  •  416-555-0100", "Dr. Ada Lee", {}};
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is in
    // "aaa" twice.
    for (std::size_t found = text.find(part); found != std::string_view::npos; found = text.find(part, found + 1))
        ++count;
    return count;
}

TEST(GenerateDocument, EmptyIdentityLeavesEmptyTextsAndNoLogoFrame) {
    const Generated generated = generate(standardTemplate(), {});
    // Placeholders are replaced even when their value is empty, so no "{{" may be left, while the
    // text printed round them stays: "Dentist: " keeps its label.
    EXPECT_EQ(generated.entry("content.xml").find("{{"), std::string::npos);
    EXPECT_EQ(xpathFirst(generated.content.get(), "//draw:frame"), nullptr);
    EXPECT_EQ(generated.paragraphTexts("//office:text/text:p"),
              (std::vector<std::string>{"", "", "", "", " Signed", "Dentist: ", "Notes"}));
    EXPECT_EQ(attribute(xpathFirst(generated.content.get(), "//form:checkbox"), "form", "label"), "Signed for ");
    const std::vector<xmlNode*> footer = xpathAll(generated.styles.get(), "//style:footer/text:p");
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_EQ(nodeText(footer[0]), "");
    EXPECT_EQ(nodeText(footer[1]), "Page 1 of 1");
    EXPECT_FALSE(generated.entries.contains("Pictures/userlogo.png"));
}

TEST(GenerateDocument, FillsThePracticeIdentity) {
    const Generated generated = generate(standardTemplate(), practice());
    EXPECT_EQ(generated.paragraphTexts("//office:text/text:p"),
              (std::vector<std::string>{"", "Maple Dental", "1 Main St, Toronto", "Tel: 416-555-0100", " Signed",
                                        "Dentist: Dr. Ada Lee", "Notes"}));
    EXPECT_EQ(attribute(xpathFirst(generated.content.get(), "//form:checkbox"), "form", "label"),
              "Signed for Maple Dental");
    EXPECT_EQ(nodeText(xpathFirst(generated.styles.get(), "//style:footer/text:p")), "Maple Dental  •  416-555-0100");
}

TEST(GenerateDocument, EscapesIdentityTextsAndDropsForbiddenCharacters) {
    DocumentIdentity identity;
    // The last character, \x01, is not allowed in XML 1.0 even as a character reference, so it has
    // to be dropped; the other special ones are escaped.
    identity.name = "Smith & Sons <Dental> 'Care' \"Plus\"\x01";
    identity.dentist = "Dr. O'Neil";
    identity.footer = "A & B <C>";
    const Generated generated = generate(standardTemplate(), identity);
    const std::string& content = generated.entry("content.xml");
    EXPECT_NE(content.find(">Smith &amp; Sons &lt;Dental&gt; &apos;Care&apos; &quot;Plus&quot;</text:p>"),
              std::string::npos);
    EXPECT_NE(content.find("Dentist: Dr. O&apos;Neil"), std::string::npos);
    EXPECT_NE(generated.entry("styles.xml").find(">A &amp; B &lt;C&gt;</text:p>"), std::string::npos);
    EXPECT_EQ(generated.paragraphTexts("//text:p[@text:style-name='Heading']"),
              (std::vector<std::string>{"Smith & Sons <Dental> 'Care' \"Plus\""}));
    EXPECT_EQ(attribute(xpathFirst(generated.content.get(), "//form:checkbox"), "form", "label"),
              "Signed for Smith & Sons <Dental> 'Care' \"Plus\"");
}

TEST(GenerateDocument, PlaceholderInAFormValueIsSubstituted) {
    // The fill's value still holds its placeholders when the identity is put in, so the fill runs
    // first and "{{DENTIST_NAME}}" typed into form data becomes the dentist's name. The "&" has to
    // survive as plain text.
    const Generated generated = generate(standardTemplate(), practice(), fillNotes,
                                         {{"notes", "Seen by {{DENTIST_NAME}} & {{PRACTICE_NAME}}"}});
    EXPECT_EQ(generated.paragraphTexts("//office:text/text:p").back(), "Seen by Dr. Ada Lee & Maple Dental");
}

TEST(GenerateDocument, WritesAnOpenDocumentTextPackage) {
    const TemplateParts parts = standardTemplate();
    const Generated generated = generate(parts, practice());
    const testing::ZipListing listing = testing::inspectZip(generated.bytes);
    std::vector<std::string> names;
    for (const auto& record : listing.records) names.push_back(record.name);
    // The order is part of the check. mimetype has to be the first entry and, as tested next,
    // stored without compression, so that the file type can be read from fixed bytes at the start
    // of the package.
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "manifest.rdf", "styles.xml", "meta.xml", "settings.xml",
                                               "content.xml", "Thumbnails/thumbnail.png", "META-INF/manifest.xml"}));
    EXPECT_EQ(listing.records.front().method, 0);
    EXPECT_EQ(generated.entry("mimetype"), documentMediaType);
    for (const auto& record : listing.records)
        if (record.name != "mimetype") EXPECT_EQ(record.method, 8) << record.name;
    EXPECT_EQ(generated.entry("meta.xml"), parts.meta);
    EXPECT_EQ(generated.entry("settings.xml"), parts.settings);
    EXPECT_EQ(generated.entry("manifest.rdf"), parts.manifestRdf);
    EXPECT_EQ(generated.entry("Thumbnails/thumbnail.png"), parts.thumbnail);
    // The manifest differs from the template's in one place: the media type of a text template
    // becomes that of a text document. Building the expected text from the template's own catches
    // any other change.
    std::string expectedManifest = parts.manifest;
    expectedManifest.replace(expectedManifest.find(testing::templateMediaType), testing::templateMediaType.size(),
                             documentMediaType);
    EXPECT_EQ(generated.entry("META-INF/manifest.xml"), expectedManifest);
}

// path and mediaType are what the package must use, which can differ from what the logo declares.
// width and height are the frame's svg sizes, written as text with their unit.
struct LogoCase {
    std::string name;
    Logo logo;
    std::string path;
    std::string mediaType;
    std::string width;
    std::string height;
};

TEST(GenerateDocument, EmbedsTheLogo) {
    // The width is 2.6in where the picture's pixel size can be read, and the height follows: 2.6 ×
    // 200 / 800 = 0.65in, and 2.6 × 100 / 300 is rounded to 0.8667in. 13x10 gives 2in, without
    // trailing zeros. The size comes from the bytes but the name from the declared type: JPEG
    // bytes declared "image/JPEG" still get 2.6in by 1.3in, yet the .png name, as only the exact
    // "image/jpeg" leads to .jpg.
    const std::vector<LogoCase> cases = {
        {"png 800x200", {pngHeader(800, 200), "image/png"}, "Pictures/userlogo.png", "image/png", "2.6in", "0.65in"},
        {"jpeg 1000x500",
         {jpegHeader(1000, 500), "image/jpeg"},
         "Pictures/userlogo.jpg",
         "image/jpeg",
         "2.6in",
         "1.3in"},
        {"png 300x100", {pngHeader(300, 100), "image/png"}, "Pictures/userlogo.png", "image/png", "2.6in", "0.8667in"},
        {"png 13x10", {pngHeader(13, 10), "image/png"}, "Pictures/userlogo.png", "image/png", "2.6in", "2in"},
        {"gif keeps the template size",
         {"GIF89a\x10\x00\x10\x00", "image/gif"},
         "Pictures/userlogo.png",
         "image/png",
         "3in",
         "0.844in"},
        {"jpeg media type only when exact",
         {jpegHeader(100, 50), "image/JPEG"},
         "Pictures/userlogo.png",
         "image/png",
         "2.6in",
         "1.3in"},
    };
    for (const LogoCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DocumentIdentity identity = practice();
        identity.logo = testCase.logo;
        const Generated generated = generate(standardTemplate(), identity);
        // The picture is the last entry of the package, after the manifest, and its bytes go in
        // unchanged.
        EXPECT_EQ(generated.entries.entries().back().first, testCase.path);
        EXPECT_EQ(generated.entries.entries().back().second, testCase.logo.bytes);
        EXPECT_NE(generated.entry("META-INF/manifest.xml")
                      .find(" <manifest:file-entry manifest:full-path=\"" + testCase.path +
                            "\" manifest:media-type=\"" + testCase.mediaType + "\"/></manifest:manifest>"),
                  std::string::npos);
        xmlNode* frame = xpathFirst(generated.content.get(), "//draw:frame[@draw:name='Logo']");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(attribute(frame, "svg", "width"), testCase.width);
        EXPECT_EQ(attribute(frame, "svg", "height"), testCase.height);
        xmlNode* image = xpathFirst(generated.content.get(), "//draw:image");
        EXPECT_EQ(attribute(image, "xlink", "href"), testCase.path);
        EXPECT_EQ(attribute(image, "draw", "mime-type"), testCase.mediaType);
        // The type is carried by draw:mime-type alone; a loext:mime-type left from the template
        // could name another type.
        EXPECT_FALSE(hasAttribute(image, "loext", "mime-type"));
        // The logo takes the place of the practice name, so the heading paragraph goes away.
        EXPECT_TRUE(generated.paragraphTexts("//text:p[@text:style-name='Heading']").empty());
    }
}

TEST(GenerateDocument, LogoWithoutBytesCountsAsNoLogo) {
    DocumentIdentity identity = practice();
    identity.logo = Logo{"", "image/png"};
    const Generated generated = generate(standardTemplate(), identity);
    EXPECT_EQ(xpathFirst(generated.content.get(), "//draw:frame"), nullptr);
    EXPECT_FALSE(generated.entries.contains("Pictures/userlogo.png"));
    EXPECT_EQ(generated.paragraphTexts("//text:p[@text:style-name='Heading']"),
              (std::vector<std::string>{"Maple Dental"}));
}

TEST(GenerateDocument, ManifestAlreadyListingThePictureGetsNoSecondEntry) {
    TemplateParts parts = standardTemplate();
    const std::string listed =
        R"( <manifest:file-entry manifest:full-path="Pictures/userlogo.png" manifest:media-type="image/png"/>)";
    parts.manifest.insert(parts.manifest.find("</manifest:manifest>"), listed + "\n");
    DocumentIdentity identity = practice();
    identity.logo = Logo{pngHeader(800, 200), "image/png"};
    const Generated generated = generate(parts, identity);
    EXPECT_EQ(occurrences(generated.entry("META-INF/manifest.xml"), "Pictures/userlogo.png"), 1u);
}

// Most shipped content documents bind office as the default namespace and loext to a generated prefix.
TEST(GenerateDocument, MatchesByNamespaceNotByPrefix) {
    TemplateParts parts = standardTemplate();
    std::string body = standardBody();
    // Strips the office prefix from the start and end tags of forms and text, so that these
    // elements fall under the default namespace declared below.
    for (const std::string_view element : {"forms", "text"}) {
        for (const std::string tag : {"<office:", "</office:"}) {
            const std::string from = tag + std::string(element);
            // "office:" is 7 characters long, so "</office:" less 7 leaves "</", and
            // "</office:forms" becomes "</forms".
            const std::string to = tag.substr(0, tag.size() - 7) + std::string(element);
            for (std::size_t found = body.find(from); found != std::string::npos; found = body.find(from))
                body.replace(found, from.size(), to);
        }
    }
    body.replace(body.find("loext:mime-type"), 5, "ns1");
    // A default namespace does not apply to attributes, so office's version attribute needs a
    // prefix of its own; o is bound to the same URI as the default.
    parts.content =
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
        R"(<document-content xmlns="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
        R"( xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
        R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
        R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
        R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
        R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
        R"( xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0")"
        R"( xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:ooo="http://openoffice.org/2004/office")"
        R"( xmlns:ns1="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0" o:version="1.3">)"
        R"(<automatic-styles/><body><text>)" +
        body + "</text></body></document-content>";
    // The queries use the office prefix, which this document does not declare. A failed lookup
    // throws, and generate lets the EngineError through, so the test fails.
    const auto fill = [](TemplateFiller& filler, const Json&) {
        if (!xpathFirst(filler.document(), "//office:automatic-styles") ||
            !xpathFirst(filler.document(), "/office:document-content/office:body/office:text/text:p"))
            throw EngineError("office elements not found");
    };
    DocumentIdentity identity = practice();
    identity.logo = Logo{pngHeader(800, 200), "image/png"};
    const Generated generated = generate(parts, identity, fill);
    xmlNode* image = xpathFirst(generated.content.get(), "//draw:frame[@draw:name='Logo']/draw:image");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(hasAttribute(image, "loext", "mime-type"));
    EXPECT_EQ(attribute(image, "draw", "mime-type"), "image/png");
    // Seven body paragraphs less the heading that the logo replaces.
    EXPECT_EQ(generated.paragraphTexts("//office:text/text:p").size(), 6u);
}

// Templates from outside are checked like any input, each refusal saying what is wrong.
TEST(GenerateDocument, RefusesTemplatesWhosePartsDisagreeOrCarryADoctype) {
    // Each call starts from a fresh standard template, so a case has just the one fault put in by
    // change.
    const auto broken = [](auto change) {
        TemplateParts parts = standardTemplate();
        change(parts);
        return buildTemplate(parts);
    };
    const auto withoutEntry = [](const std::string& bytes, std::string_view name) {
        std::vector<testing::ZipEntry> kept;
        const EntryMap entries = readPackage(bytes);
        for (const auto& [entryName, data] : entries.entries())
            if (entryName != name) kept.push_back({.name = entryName, .data = data});
        return testing::buildZip(kept);
    };
    const std::string doctype = R"(<!DOCTYPE office:document-content SYSTEM "http://example.com/x.dtd">)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {withoutEntry(buildTemplate(standardTemplate()), "styles.xml"), "template has no styles.xml"},
        {withoutEntry(buildTemplate(standardTemplate()), "META-INF/manifest.xml"),
         "template has no META-INF/manifest.xml"},
        {broken([&](TemplateParts& parts) { parts.content.insert(parts.content.find("<office:"), doctype); }),
         "template part content.xml has a DOCTYPE, which is not allowed"},
        {broken([](TemplateParts& parts) {
             parts.styles.insert(parts.styles.find("<office:"), R"(<!DOCTYPE x [<!ENTITY e "boom">]>)");
         }),
         "template part styles.xml has a DOCTYPE, which is not allowed"},
        {broken([](TemplateParts& parts) {
             parts.manifest.insert(parts.manifest.find("</manifest:manifest>"),
                                   R"(<manifest:file-entry manifest:full-path="Pictures/gone.png"/>)");
         }),
         "the template's manifest lists Pictures/gone.png, which it lacks"},
        {broken([](TemplateParts& parts) {
             const std::string entry =
                 R"( <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)";
             // erase throws std::out_of_range if the entry is not found, so the case cannot
             // quietly run with an unchanged manifest.
             parts.manifest.erase(parts.manifest.find(entry), entry.size());
         }),
         "the template's manifest does not list styles.xml"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(failureOf(bytes, noFill), message);
    }
}

TEST(GenerateDocument, ReportsTheTemplateFaultBeforeAnUnknownKey) {
    TemplateParts broken = standardTemplate();
    broken.content = "<office:document-content>";
    const std::string valid = buildTemplate(standardTemplate());
    // With a valid template the missing fill is what fails. The next three cases have the same
    // null fill and must still report the template, which shows that the template is checked
    // first.
    EXPECT_EQ(failureOf(valid, nullptr), "unknown template: nope");
    EXPECT_EQ(failureOf("not a package", nullptr), "invalid zip data");
    // rfind with position 0 tests for a prefix; the rest of the message, which tells what the
    // parser met, is left open.
    EXPECT_EQ(failureOf(buildTemplate(broken), nullptr).rfind("template part content.xml is not well-formed XML: ", 0),
              0u);
    // Missing parts are gathered into one message, not reported one at a time.
    EXPECT_EQ(failureOf(testing::buildZip({{.name = "mimetype", .data = "x", .method = 0}}), nullptr),
              "template has no content.xml; template has no styles.xml; template has no META-INF/manifest.xml");
    const auto failingFill = [](TemplateFiller&, const Json&) { throw EngineError("table not found: FeeTable"); };
    EXPECT_EQ(failureOf(valid, failingFill), "table not found: FeeTable");
}

// What generation leaves alone goes out as the template packed it, never inflated and deflated again.
TEST(GenerateDocument, CopiesUntouchedEntriesAsTheTemplatePackedThem) {
    const TemplateParts parts = standardTemplate();
    const std::string templateBytes = buildTemplate(parts);
    const Generated generated = generate(parts, practice());
    std::map<std::string, std::string> packedInTemplate;
    for (const auto& record : testing::inspectZip(templateBytes).records)
        packedInTemplate[record.name] = record.storedData;
    for (const auto& record : testing::inspectZip(generated.bytes).records) {
        if (record.name == "meta.xml" || record.name == "settings.xml" || record.name == "manifest.rdf") {
            EXPECT_EQ(record.storedData, packedInTemplate[record.name]) << record.name;
        }
    }
}

// The parsed template is kept between documents: no fill may reach the next document, and a
// template whose bytes changed is read anew.
TEST(GenerateDocument, EveryDocumentStartsFromItsTemplateAsItIsNow) {
    forgetPreparedTemplates();
    TemplateParts parts = standardTemplate();
    // first is made right after the kept templates are dropped, the later documents with them in
    // place. The unfilled one must still read "Notes", and a second filled one must match first
    // byte for byte.
    const std::string first = generate(parts, practice(), fillNotes, {{"notes", "First visit"}}).entry("content.xml");
    const Generated unfilled = generate(parts, practice());
    EXPECT_EQ(unfilled.paragraphTexts("//office:text/text:p").back(), "Notes");
    EXPECT_EQ(generate(parts, practice(), fillNotes, {{"notes", "First visit"}}).entry("content.xml"), first);

    // The new text is as long as the old one, so a check on the template's length alone would not
    // notice the change.
    parts.content.replace(parts.content.find(">Notes<"), 7, ">Noted<");
    EXPECT_EQ(generate(parts, practice()).paragraphTexts("//office:text/text:p").back(), "Noted");
}

// styles.xml is compressed once per footer and kept with its template: documents of offices taking
// turns each carry their own footer.
TEST(GenerateDocument, EachDocumentCarriesItsOwnFooter) {
    forgetPreparedTemplates();
    DocumentIdentity other = practice();
    other.footer = "Birch Dental  •  905-555-0199";
    // Both practices come back after others had their turn, so a footer kept from the previous
    // document, or one overwritten by a later one, would show. The empty identity must give an
    // empty footer, not the last one used.
    for (const DocumentIdentity& identity : {practice(), other, DocumentIdentity{}, practice(), other}) {
        const Generated generated = generate(standardTemplate(), identity);
        EXPECT_EQ(nodeText(xpathFirst(generated.styles.get(), "//style:footer/text:p")), identity.footer);
    }
}

TEST(CopyXml, SerializesAsTheParsedDocument) {
    for (const std::string& text : {standardTemplate().content, standardTemplate().styles}) {
        const XmlDocument parsed = parseXml(text);
        // The copy must serialize to the same bytes as its source, for a content part and a styles
        // part; a document made from a copy would otherwise differ from its template.
        EXPECT_EQ(serializeXml(copyXml(parsed)), serializeXml(parsed));
    }
}

}
}
