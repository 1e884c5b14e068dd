// Every built template is a well-formed OpenDocument text template that the engine can open.
#include "tests/templates/template_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

namespace tessaline::templates::testing {
namespace {

// Expected in two places that have to agree: the content of the mimetype entry and the media type
// of the manifest's root entry "/".
constexpr std::string_view templateMediaType = "application/vnd.oasis.opendocument.text-template";

// Walks from the last byte to the first, so the highest byte is shifted furthest: 50 4b 03 04
// gives 0x04034b50. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
// The caller must make sure that offset + size lies within bytes, and size may be at most 4.
std::uint32_t littleEndian(std::string_view bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// Holds no state. The parameter is a layout key, and each test reads or opens that template for
// itself.
class BuiltTemplate : public ::testing::TestWithParam<std::string> {};

// Reads the raw bytes of the first ZIP local header. OpenDocument wants mimetype first,
// uncompressed and without an extra field, so that a reader can tell the file type at a fixed
// offset without unpacking anything.
TEST_P(BuiltTemplate, StartsWithTheStoredMimetype) {
    const std::string bytes = templateBytes(GetParam());
    // The fixed part of a local header is 30 bytes long. Stopping here on a shorter file keeps the
    // reads at fixed offsets below inside the string.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(littleEndian(bytes, 0, 4), 0x04034b50u);
    EXPECT_EQ(littleEndian(bytes, 8, 2), 0u) << "mimetype must be stored";
    EXPECT_EQ(littleEndian(bytes, 28, 2), 0u) << "mimetype must have no extra field";
    // The name starts after the 30 fixed bytes. "mimetype" has 8 letters, so the content starts at
    // offset 38, which holds only because the extra field was found to be empty.
    const std::uint32_t nameLength = littleEndian(bytes, 26, 2);
    EXPECT_EQ(bytes.substr(30, nameLength), "mimetype");
    // Offset 18 holds the compressed size, which for a stored entry is also the length of the text
    // itself.
    EXPECT_EQ(bytes.substr(30 + nameLength, littleEndian(bytes, 18, 4)), templateMediaType);
}

// The offsets are those of the archive's first local header. The DOS date packs the years since
// 1980 from bit 9, the month from bit 5 and the day in the low bits: 44, 1 and 1 give 22528 + 32 +
// 1 = 22561.
TEST_P(BuiltTemplate, EntriesCarryAFixedTimestamp) {
    const std::string bytes = templateBytes(GetParam());
    EXPECT_EQ(littleEndian(bytes, 10, 2), 0u);                                       // 00:00
    EXPECT_EQ(littleEndian(bytes, 12, 2), ((2024u - 1980u) << 9) | (1u << 5) | 1u);  // 2024-01-01
}

TEST_P(BuiltTemplate, HoldsThePackageEntries) {
    const OpenTemplate opened = openTemplate(GetParam());
    // Names that end in a slash are directory entries, which must be present in their own right
    // and not only implied by the files below them.
    for (const char* name : {"mimetype", "content.xml", "styles.xml", "meta.xml", "settings.xml", "manifest.rdf",
                             "Thumbnails/thumbnail.png", "META-INF/manifest.xml", "Configurations2/",
                             "Configurations2/toolbar/", "Pictures/", "Thumbnails/", "META-INF/"})
        EXPECT_TRUE(opened.entries.contains(name)) << name;
    EXPECT_EQ(opened.entries.entries().front().first, "mimetype");
    // A PNG file starts with one non-ASCII byte followed by the letters PNG, so the comparison
    // skips the first byte.
    EXPECT_EQ(opened.entry("Thumbnails/thumbnail.png").substr(1, 3), "PNG");
}

// Collects the manifest into a map from path to media type, then goes through the archive and asks
// that each ordinary file be listed. The check runs from archive to manifest.
TEST_P(BuiltTemplate, ManifestNamesTheTemplateMediaTypeAndEveryFile) {
    const OpenTemplate opened = openTemplate(GetParam());
    const std::string& text = opened.entry("META-INF/manifest.xml");
    // Looks at the raw text because the parsed tree would accept any prefix bound to the
    // namespace, while this asks for the literal manifest: prefix.
    EXPECT_NE(text.find("</manifest:manifest>"), std::string::npos);
    const engine::XmlDocument manifest = engine::parseXml(text);
    // Matching on local-name() lets the path work without a manifest prefix being registered for
    // XPath.
    const auto entries = engine::xpathAll(manifest.get(), "//*[local-name()='file-entry']");
    std::map<std::string, std::string> mediaTypes;
    for (xmlNode* entry : entries) {
        // xmlGetProp matches the attribute by its local name, whatever its namespace, and returns
        // a new string that the caller owns. Both strings are copied into the map before they are
        // released with xmlFree.
        xmlChar* path = xmlGetProp(entry, reinterpret_cast<const xmlChar*>("full-path"));
        xmlChar* type = xmlGetProp(entry, reinterpret_cast<const xmlChar*>("media-type"));
        mediaTypes[reinterpret_cast<const char*>(path)] = reinterpret_cast<const char*>(type);
        xmlFree(path);
        xmlFree(type);
    }
    // operator[] inserts an empty value for a missing key, so a manifest without the root entry
    // fails this comparison and does not throw.
    EXPECT_EQ(mediaTypes["/"], templateMediaType);
    for (const auto& [name, bytes] : opened.entries.entries()) {
        // The mimetype entry, directories and the META-INF files need no manifest entry. So
        // "Pictures/" is passed over, while "content.xml" has to be listed.
        if (name != "mimetype" && !name.ends_with('/') && !name.starts_with("META-INF/")) {
            EXPECT_TRUE(mediaTypes.contains(name)) << name << " is not in the manifest";
        }
    }
}

TEST_P(BuiltTemplate, PartsAreOpenDocument13WithoutExtensions) {
    const OpenTemplate opened = openTemplate(GetParam());
    for (const char* part : {"content.xml", "styles.xml", "meta.xml", "settings.xml"}) {
        const std::string& text = opened.entry(part);
        const engine::XmlDocument document = engine::parseXml(text);
        EXPECT_EQ(engine::attribute(xmlDocGetRootElement(document.get()), "office", "version"), "1.3") << part;
        // Searches the text and not the tree, so that a mere declaration of the extension
        // namespace fails even if no element uses it.
        EXPECT_EQ(text.find(engine::odfNamespace("loext")), std::string::npos) << part << " uses loext";
    }
}

TEST_P(BuiltTemplate, ContentRootDeclaresEveryNamespaceTheFillsAdd) {
    const OpenTemplate opened = openTemplate(GetParam());
    std::set<std::string> declared;
    // nsDef lists only the declarations written on the root element itself. One made further down
    // would not be in scope for an element added elsewhere. The comparison is by namespace URI, so
    // the prefix chosen in the template does not matter.
    for (xmlNs* ns = xmlDocGetRootElement(opened.content.get())->nsDef; ns; ns = ns->next)
        declared.insert(reinterpret_cast<const char*>(ns->href));
    for (const char* prefix : {"office", "text", "table", "form", "draw", "style", "fo", "svg", "xlink"})
        EXPECT_TRUE(declared.contains(engine::odfNamespace(prefix))) << prefix;
}

TEST_P(BuiltTemplate, PracticePlaceholdersStandWholeInTheirOwnParagraphs) {
    const OpenTemplate opened = openTemplate(GetParam());
    const std::string& content = opened.entry("content.xml");
    for (const char* placeholder : {"{{PRACTICE_NAME_HEADING}}", "{{PRACTICE_ADDRESS}}", "{{PRACTICE_CONTACT}}"}) {
        // In the raw XML a placeholder split by a tag would not be found as one string. The count
        // below asks for more: exactly one paragraph whose whole text is the placeholder.
        EXPECT_NE(content.find(placeholder), std::string::npos) << placeholder;
        int paragraphs = 0;
        for (xmlNode* paragraph : engine::xpathAll(opened.content.get(), "//text:p"))
            if (characterData(paragraph) == placeholder) ++paragraphs;
        EXPECT_EQ(paragraphs, 1) << placeholder;
    }
    // Only its presence is asked for, because this placeholder may stand inside a longer text, as
    // in the label "{{DENTIST_NAME}} — Dentist".
    EXPECT_NE(content.find("{{DENTIST_NAME}}"), std::string::npos);
    // The footer belongs to the master page, which is kept in styles.xml and not in the content.
    EXPECT_NE(opened.entry("styles.xml").find("{{PRACTICE_FOOTER}}"), std::string::npos);
    // The heading comes before the address and the contact line.
    const std::size_t heading = content.find("{{PRACTICE_NAME_HEADING}}");
    // Offsets in the serialised text follow document order, so comparing them compares the order
    // of the paragraphs.
    EXPECT_LT(heading, content.find("{{PRACTICE_ADDRESS}}"));
    EXPECT_LT(content.find("{{PRACTICE_ADDRESS}}"), content.find("{{PRACTICE_CONTACT}}"));
}

TEST_P(BuiltTemplate, HasOneLogoFrameAsACharacterOfTheFirstParagraph) {
    const OpenTemplate opened = openTemplate(GetParam());
    const auto frames = engine::xpathAll(opened.content.get(), "//draw:frame[@draw:name='Logo']");
    ASSERT_EQ(frames.size(), 1u);
    xmlNode* frame = frames.front();
    // The frame's parent must be the first body block itself, so a logo wrapped in a span or moved
    // to a later paragraph fails.
    EXPECT_EQ(frame->parent, bodyBlocks(opened.content.get()).front());
    EXPECT_EQ(engine::attribute(frame, "text", "anchor-type"), "as-char");
    EXPECT_EQ(engine::attribute(frame, "svg", "width"), "3in");
    const std::string height = engine::attribute(frame, "svg", "height");
    EXPECT_TRUE(height == "0.844in" || height == "0.8437in") << height;  // each layout pins its own
    xmlNode* image = engine::xpathFirst(opened.content.get(), "draw:image", frame);
    ASSERT_NE(image, nullptr);
    // The link is a path inside the package, so the entry of the same name must exist in the
    // archive, as checked next.
    EXPECT_EQ(engine::attribute(image, "xlink", "href"), "Pictures/userlogo.png");
    EXPECT_TRUE(opened.entries.contains("Pictures/userlogo.png"));
}

TEST_P(BuiltTemplate, EveryStyleItNamesIsDefined) {
    const OpenTemplate opened = openTemplate(GetParam());
    std::set<std::string> defined;
    // A style may be defined in the content, as an automatic style, or in styles.xml, as a shared
    // one. Both documents therefore feed one set of names before any use is looked up.
    for (xmlDoc* document : {opened.content.get(), opened.styles.get()})
        for (xmlNode* style : engine::xpathAll(document, "//style:style | //style:page-layout"))
            defined.insert(engine::attribute(style, "style", "name"));
    ASSERT_NE(engine::xpathFirst(opened.content.get(), "/office:document-content/office:automatic-styles"), nullptr);
    for (xmlNode* element : engine::xpathAll(opened.content.get(), "//*")) {
        for (const char* prefix : {"text", "table", "draw"}) {
            // An element without the attribute uses no style of that kind and is passed over. The
            // attribute is read under three prefixes because paragraphs, table parts and drawn
            // shapes each carry their own.
            if (!engine::hasAttribute(element, prefix, "style-name")) continue;
            const std::string name = engine::attribute(element, prefix, "style-name");
            EXPECT_TRUE(defined.contains(name)) << name << " on " << element->name;
        }
    }
}

// A checkbox has two halves: the form:checkbox model holds its id, label and state, and a
// draw:control shape shows it in the text by naming that id. The test gathers both sets of ids and
// holds them against each other.
TEST_P(BuiltTemplate, CheckboxModelsAndTheirControlsPair) {
    const OpenTemplate opened = openTemplate(GetParam());
    std::set<std::string> ids;
    for (xmlNode* model : engine::xpathAll(opened.content.get(), "//form:checkbox")) {
        const std::string id = engine::attribute(model, "form", "id");
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        EXPECT_EQ(engine::attribute(model, "form", "name"), id);
        // A missing state passes, since only the value "checked" is refused. Both attributes are
        // tested because either one could make a box start ticked.
        EXPECT_NE(engine::attribute(model, "form", "current-state"), "checked") << id << " starts ticked";
        EXPECT_NE(engine::attribute(model, "form", "state"), "checked") << id << " starts ticked";
    }
    std::set<std::string> shown;
    for (xmlNode* control : engine::xpathAll(opened.content.get(), "//draw:control")) {
        const std::string id = engine::attribute(control, "draw", "control");
        EXPECT_TRUE(ids.contains(id)) << "control without a model: " << id;
        EXPECT_TRUE(shown.insert(id).second) << "model shown twice: " << id;
        EXPECT_EQ(engine::attribute(control, "text", "anchor-type"), "as-char");
        EXPECT_EQ(engine::attribute(control, "svg", "width"), "0.14in");
        EXPECT_EQ(engine::attribute(control, "svg", "height"), "0.14in");
    }
    // The loop has already shown that each control has a model. Equality adds the reverse, that no
    // model lacks a control. A layout without checkboxes passes with two empty sets.
    EXPECT_EQ(shown, ids);
}

INSTANTIATE_TEST_SUITE_P(Templates, BuiltTemplate, ::testing::ValuesIn(builtLayouts()),
                         [](const auto& info) { return info.param; });

}
}
