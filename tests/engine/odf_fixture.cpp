/*
 * Builds small OpenDocument packages, image byte strings and package checks for tests, all from
 * literals in memory. standardTemplate fills a TemplateParts with XML text, a test may replace
 * single parts, and buildTemplate then turns the parts into an ordered entry list that buildZip
 * serialises. The parts refer to one another by style name, control id and manifest path, so a
 * change in one often needs a matching change in another. The checker alone touches the disk,
 * through a temporary file it writes, hands to a shell command and removes.
 */
#include "tests/engine/odf_fixture.hpp"

#include "tests/engine/zip_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tessaline::engine::testing {

namespace {

// Every piece starts with a space, so the joined text can follow an element name directly.
constexpr std::string_view namespaceDeclarations =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
    R"( xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0")"
    R"( xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")"
    R"( xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0")"
    R"( xmlns:ooo="http://openoffice.org/2004/office")";

// Children are inserted without escaping, so they must already be well-formed XML and use only the
// prefixes declared above. The name is given without its prefix: "document-meta" opens and closes
// office:document-meta.
std::string rootElement(std::string_view name, std::string_view children) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "\n<office:" + std::string(name) + std::string(namespaceDeclarations) + R"( office:version="1.3">)" +
           std::string(children) + "</office:" + std::string(name) + ">";
}

// Emits the low width * 8 bits, highest byte first: bigEndian(0x1234, 2) shifts by 8 and then 0,
// giving 0x12 0x34. Higher bits are dropped silently, and width must stay at 8 or below to keep
// the shift under 64.
std::string bigEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

}

std::string contentDocument(std::string_view body) {
    // The logo frame in standardBody uses fr1, whose parent style Graphics is defined in the
    // styles part of standardTemplate. Renaming either style has to be done in all those places.
    return rootElement("document-content",
                       R"(<office:automatic-styles><style:style style:name="fr1" style:family="graphic")"
                       R"( style:parent-style-name="Graphics"/></office:automatic-styles>)"
                       "<office:body><office:text>" +
                           std::string(body) + "</office:text></office:body>");
}

std::string standardBody() {
    // The id control1 ties the checkbox in the form to the draw:control that places it in the
    // text, so the two must change together. A placeholder sits in an attribute (the checkbox
    // label) as well as in paragraphs, which makes a fill cover both.
    return R"(<office:forms form:automatic-focus="false" form:apply-design-mode="false">)"
           R"(<form:form form:name="Standard" form:control-implementation="ooo:com.sun.star.form.component.Form">)"
           R"(<form:checkbox form:name="signed" form:control-implementation="ooo:com.sun.star.form.component.CheckBox")"
           R"( xml:id="control1" form:id="control1" form:label="Signed for {{PRACTICE_NAME}}" form:value="yes"/>)"
           R"(</form:form></office:forms>)"
           R"(<text:p text:style-name="Standard"><draw:frame draw:style-name="fr1" draw:name="Logo")"
           R"( text:anchor-type="as-char" svg:width="3in" svg:height="0.844in" draw:z-index="0">)"
           R"(<draw:image xlink:href="Pictures/userlogo.png" xlink:type="simple" xlink:show="embed")"
           R"( xlink:actuate="onLoad" loext:mime-type="image/png"/></draw:frame></text:p>)"
           R"(<text:p text:style-name="Heading">{{PRACTICE_NAME_HEADING}}</text:p>)"
           R"(<text:p text:style-name="Standard">{{PRACTICE_ADDRESS}}</text:p>)"
           R"(<text:p text:style-name="Standard">{{PRACTICE_CONTACT}}</text:p>)"
           R"(<text:p text:style-name="Standard"><draw:control text:anchor-type="as-char" svg:width="0.4cm")"
           R"( svg:height="0.4cm" draw:control="control1"/> Signed</text:p>)"
           R"(<text:p text:style-name="Standard">Dentist: {{DENTIST_NAME}}</text:p>)"
           R"(<text:p text:style-name="Standard">Notes</text:p>)";
}

TemplateParts standardTemplate() {
    TemplateParts parts;
    parts.content = contentDocument(standardBody());
    // Defines the paragraph styles that the body names, and links the master page to its layout
    // through pm1. The footer holds a placeholder too, so filling content.xml alone does not reach
    // every placeholder.
    parts.styles = rootElement(
        "document-styles",
        R"(<office:styles>)"
        R"(<style:default-style style:family="paragraph"><style:text-properties fo:font-size="10pt"/></style:default-style>)"
        R"(<style:style style:name="Standard" style:family="paragraph"/>)"
        R"(<style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard">)"
        R"(<style:text-properties fo:font-size="12pt" fo:font-weight="bold"/></style:style>)"
        R"(<style:style style:name="Footer" style:family="paragraph" style:parent-style-name="Standard">)"
        R"(<style:text-properties fo:font-size="8pt" fo:color="#666666"/></style:style>)"
        R"(<style:style style:name="Graphics" style:family="graphic"/>)"
        R"(</office:styles>)"
        R"(<office:automatic-styles><style:page-layout style:name="pm1">)"
        R"(<style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="0.5in")"
        R"( fo:margin-bottom="0.5in" fo:margin-left="0.6in" fo:margin-right="0.6in"/>)"
        R"(<style:footer-style><style:header-footer-properties fo:min-height="0.3in" fo:margin-top="0.08in"/>)"
        R"(</style:footer-style></style:page-layout></office:automatic-styles>)"
        R"(<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"><style:footer>)"
        R"(<text:p text:style-name="Footer">{{PRACTICE_FOOTER}}</text:p>)"
        R"(<text:p text:style-name="Footer">Page <text:page-number text:select-page="current">1</text:page-number>)"
        R"( of <text:page-count>1</text:page-count></text:p>)"
        R"(</style:footer></style:master-page></office:master-styles>)");
    parts.meta =
        rootElement("document-meta", "<office:meta><meta:generator>tessaline-tests</meta:generator></office:meta>");
    parts.settings =
        rootElement("document-settings",
                    R"(<office:settings><config:config-item-set config:name="ooo:view-settings">)"
                    R"(<config:config-item config:name="ViewAreaTop" config:type="long">0</config:config-item>)"
                    R"(</config:config-item-set></office:settings>)");
    // The media type of the root entry comes from the same constant as the mimetype entry in
    // buildTemplate, which keeps the two equal. The listed paths must match the files
    // buildTemplate writes; mimetype and the manifest itself are left out, as OpenDocument
    // packaging allows.
    parts.manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type=")" +
        std::string(templateMediaType) + "\"/>\n" +
        R"( <manifest:file-entry manifest:full-path="Thumbnails/thumbnail.png" manifest:media-type="image/png"/>)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>)"
        "\n"
        R"( <manifest:file-entry manifest:full-path="manifest.rdf" manifest:media-type="application/rdf+xml"/>)"
        "\n"
        "</manifest:manifest>\n";
    parts.manifestRdf =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="content.xml">)"
        R"(<rdf:type rdf:resource="http://docs.oasis-open.org/ns/office/1.2/meta/odf#ContentFile"/>)"
        R"(</rdf:Description></rdf:RDF>)"
        "\n";
    // 33 header bytes and 40 filler bytes: enough to be recognised as a PNG, but not an image that
    // decodes.
    parts.thumbnail = pngHeader(16, 16) + std::string(40, '\x07');
    return parts;
}

std::string buildTemplate(const TemplateParts& parts) {
    const auto stored = [](std::string name, std::string data) {
        return ZipEntry{.name = std::move(name), .data = std::move(data), .method = 0};
    };
    const auto deflated = [](std::string name, std::string data) {
        return ZipEntry{.name = std::move(name), .data = std::move(data)};
    };
    // OpenDocument wants mimetype as the first entry and uncompressed, so that the type can be
    // read at a fixed place near the start of the file.
    std::vector<ZipEntry> entries = {stored("mimetype", std::string(templateMediaType))};
    // Turning directories off removes five entries and leaves the files in the same order: 13
    // entries become 8.
    if (parts.directories) {
        entries.push_back(stored("Configurations2/", ""));
        entries.push_back(stored("Configurations2/toolbar/", ""));
    }
    entries.push_back(deflated("manifest.rdf", parts.manifestRdf));
    entries.push_back(deflated("styles.xml", parts.styles));
    entries.push_back(deflated("meta.xml", parts.meta));
    entries.push_back(deflated("settings.xml", parts.settings));
    entries.push_back(deflated("content.xml", parts.content));
    if (parts.directories) {
        entries.push_back(stored("Pictures/", ""));
        entries.push_back(stored("Thumbnails/", ""));
    }
    entries.push_back(stored("Thumbnails/thumbnail.png", parts.thumbnail));
    if (parts.directories) entries.push_back(stored("META-INF/", ""));
    entries.push_back(deflated("META-INF/manifest.xml", parts.manifest));
    return buildZip(entries);
}

// Yields 33 bytes: 8 of signature, then length, type, 13 data bytes and a CRC field left at zero.
// That serves code that reads the size, width being at offset 16 and height at 20; png() is the
// one that computes CRCs. The explicit string lengths matter because a literal with zero bytes
// would otherwise be cut at the first one.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) +
           bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0, 4);
}

std::string png(std::uint32_t width, std::uint32_t height) {
    const auto chunk = [](std::string_view type, const std::string& data) {
        // The CRC of a PNG chunk covers type and data, while its length field counts the data
        // alone.
        const std::string typed = std::string(type) + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        return bigEndian(data.size(), 4) + typed + bigEndian(crc, 4);
    };
    // Each row: filter byte 0, then one grey byte a pixel.
    std::string rows;
    // A 3 by 2 image gives 00 80 80 80 00 81 81 81, or height * (width + 1) bytes. The shade
    // starts over after 64 rows, so row 70 gets 0x86.
    for (std::uint32_t row = 0; row < height; ++row) rows += '\0' + std::string(width, char(0x80 + row % 64));
    std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
    // Goes in as the capacity of the buffer and comes back as the bytes used, to which packed is
    // then cut.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    const std::string header = bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// Segment lengths include their own two bytes: 16 covers the 14 bytes of APP0 data, and 17 covers
// 1 + 2 + 2 + 10 bytes of the frame header. Height comes before width there, the reverse of PNG. A
// caller can pass another frame marker to test how a reader finds the size; no scan data follows.
std::string jpegHeader(std::uint16_t width, std::uint16_t height, unsigned char frameMarker) {
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xE0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    bytes += std::string("\xFF", 1) + static_cast<char>(frameMarker) + bigEndian(17, 2) + '\x08' +
             bigEndian(height, 2) + bigEndian(width, 2) + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    bytes += std::string("\xFF\xD9", 2);
    return bytes;
}

// Walks the children depth first, so text inside nested spans keeps its place: "a", a line break,
// then a span with "b" reads as "a\nb". Node types other than text and element add nothing. The
// node must not be null.
std::string linesOf(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(child->content);
        // libxml2 keeps the prefix apart from the name, so this matches line-break in whatever
        // namespace.
        if (child->type == XML_ELEMENT_NODE)
            text +=
                std::string_view(reinterpret_cast<const char*>(child->name)) == "line-break" ? "\n" : linesOf(child);
    }
    return text;
}

std::string odfCheckFailures(const std::string& package, std::string_view label) {
    const std::string checker = TESSALINE_CHECK_ODT;
    if (checker.empty()) return {};
    // The process id keeps test processes that run side by side off each other's file; later calls
    // in one process reuse the name.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("engine-check-" + std::to_string(::getpid()) + ".odt");
    {
        // The inner block closes the stream, and so flushes it, before the checker opens the file.
        std::ofstream out(file, std::ios::binary);
        out << package;
    }
    // Error output is merged in because the pipe carries standard output only.
    const std::string command = "'" + checker + "' '" + file.string() + "' 2>&1";
    std::string report;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "could not run " + checker;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) report.append(buffer.data(), read);
    // Waits for the checker to end. The pipe has been read to its end by then, so a long report
    // cannot block the checker on a full pipe.
    const int status = pclose(pipe);
    std::filesystem::remove(file);
    // Zero means a normal exit with code 0, and whatever was printed is then dropped; another exit
    // code or death by a signal gives the labelled report.
    if (status == 0) return {};
    return std::string(label) + ": package check failed\n" + report;
}

}
