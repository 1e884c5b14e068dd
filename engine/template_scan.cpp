/*
 * Looks through an unpacked template for content that may not reach finished documents, and
 * returns it as sentences. Folder names are checked first; then entries that look like XML go
 * through libxml2's SAX parser, which calls back into the handlers here as it reads. A PartScan is
 * the handlers' user data for one part and writes to the TemplateScan shared by the run, so the
 * element count and the list of findings carry over from part to part. Either one reaching its
 * bound stops the parser and then the walk over the entries.
 */
#include "engine/template_scan.hpp"

#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"

#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace tessaline::engine {

namespace {

// Enough to say what to mend; a template full of the same fault need not list every copy.
constexpr std::size_t findingLimit = 20;
// Counted in bytes, so the cut may fall inside a multi-byte character; xmlSafeText then drops the
// broken remainder.
constexpr std::size_t shownLinkLength = 80;

// Elements and attributes are recognised by these URIs, not by prefix, because a part may bind any
// prefix to them.
constexpr std::string_view officeUri = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view textUri = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view tableUri = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view drawUri = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view formUri = "urn:oasis:names:tc:opendocument:xmlns:form:1.0";
constexpr std::string_view presentationUri = "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0";
constexpr std::string_view scriptUri = "urn:oasis:names:tc:opendocument:xmlns:script:1.0";
constexpr std::string_view xlinkUri = "http://www.w3.org/1999/xlink";
// The namespace of SVG pictures themselves. It differs from the OpenDocument "svg" one in
// odfNamespaces, which ends in svg-compatible:1.0.
constexpr std::string_view svgUri = "http://www.w3.org/2000/svg";
constexpr std::string_view xhtmlUri = "http://www.w3.org/1999/xhtml";

// One element to refuse. The finding reads "template part X holds" followed by `what`, so `what`
// must be a noun phrase.
struct RefusedPiece {
    std::string_view uri;
    std::string_view name;
    std::string_view what;
};

// Both URI and local name must match exactly. The names in brackets show the customary prefix,
// whichever one the part uses.
constexpr std::array<RefusedPiece, 12> refusedElements = {{
    {officeUri, "script", "a macro (office:script)"},
    {officeUri, "event-listeners", "event listeners, which run macros (office:event-listeners)"},
    {presentationUri, "event-listener", "an event listener, which runs a macro (presentation:event-listener)"},
    {textUri, "execute-macro", "a field that runs a macro (text:execute-macro)"},
    {drawUri, "applet", "an applet, which runs code (draw:applet)"},
    {drawUri, "plugin", "a plug-in, which runs code (draw:plugin)"},
    {drawUri, "object-ole", "an OLE object, whose content cannot be checked (draw:object-ole)"},
    {officeUri, "dde-source", "a DDE link to another program (office:dde-source)"},
    {tableUri, "dde-link", "a DDE link to another program (table:dde-link)"},
    {textUri, "dde-connection-decl", "a DDE link to another program (text:dde-connection-decl)"},
    {svgUri, "script", "a script (svg:script)"},
    {xhtmlUri, "script", "a script (html:script)"},
}};

// Folders an office suite keeps macros and their dialogs in.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> macroFolders = {{
    {"Basic/", "Basic macros"},
    {"Scripts/", "scripts"},
    {"Dialogs/", "macro dialogs"},
}};

// libxml2 passes null for a missing prefix or namespace; an empty view lets callers compare
// without a null check.
std::string_view text(const xmlChar* value) {
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

// Quotes a link for a finding. The ellipsis depends on the link's original length: one of 100
// bytes shows its first 80 and the ellipsis, one of exactly 80 is shown whole.
std::string shown(std::string_view link) {
    const std::string safe = xmlSafeText(link.substr(0, shownLinkLength));
    return "'" + safe + (link.size() > shownLinkLength ? "…'" : "'");
}

// The parser hands attribute values over with their references as written; what an office suite
// follows is the value they stand for ("&#46;&#46;/" is "../"). Without a DTD no other entity parses.
std::string decodedValue(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> named = {
        {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        // An ampersand with no semicolon after it starts no reference and is copied like any other
        // character.
        const std::size_t end = value[index] == '&' ? value.find(';', index) : std::string_view::npos;
        if (end == std::string_view::npos) {
            result += value[index];
            continue;
        }
        const std::string_view reference = value.substr(index + 1, end - index - 1);
        if (reference.starts_with("#")) {
            const bool hex = reference.starts_with("#x");
            // The digits start after "#" or "#x": "#46" is read in base 10 and "#x2E" in base 16,
            // and both give 46, the full stop.
            const auto code = std::strtoul(std::string(reference.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
            result += encodeUtf8(std::u32string(1, char32_t(code)));
        } else {
            for (const auto& [name, character] : named)
                if (reference == name) result += character;
        }
        // The loop's own step then passes the semicolon. What was decoded is not read again, so
        // "&amp;lt;" becomes "&lt;" and not "<".
        index = end;
    }
    return result;
}

// Lower-cases ASCII letters alone, whatever the locale, and leaves the bytes of other UTF-8
// characters as they are. The unsigned comparison matters: as negative chars those bytes would
// count as controls and be skipped. " HTTP:" becomes "http:".
std::string lowered(std::string_view value) {
    std::string result;
    // A browser skips leading spaces and controls before the scheme; so does this.
    std::size_t start = 0;
    while (start < value.size() && static_cast<unsigned char>(value[start]) <= ' ') ++start;
    for (char character : value.substr(start))
        result += (character >= 'A' && character <= 'Z') ? char(character - 'A' + 'a') : character;
    return result;
}

// Undoes percent-encoding in one pass: "%2e%2E/" becomes "../", while "%252e" becomes "%2e" and
// stays so. A percent sign without two hex digits after it is kept as written.
std::string percentDecoded(std::string_view value) {
    const auto hex = [](char digit) -> int {
        if (digit >= '0' && digit <= '9') return digit - '0';
        if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
        return -1;
    };
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] == '%' && index + 2 < value.size() && hex(value[index + 1]) >= 0 &&
            hex(value[index + 2]) >= 0) {
            // For "%2e" this is 2 * 16 + 14 = 46, the full stop.
            result += char(hex(value[index + 1]) * 16 + hex(value[index + 2]));
            index += 2;
        } else {
            result += value[index];
        }
    }
    return result;
}

// A reference an office suite resolves inside the package: a relative path, never a scheme, a
// drive, the root or a step upward. It need not name an entry yet: a template keeps the place
// of the logo that generation adds, and a place with nothing in it shows nothing.
bool insidePackage(std::string_view reference) {
    // Decoded before any test, so that an encoded slash, colon or ".." is judged like a plain one.
    const std::string path = percentDecoded(reference);
    // One colon anywhere is enough to refuse, which covers schemes and drive letters alike. An
    // empty reference is refused too.
    if (path.empty() || path.front() == '/' || path.find_first_of(":\\") != std::string::npos) return false;
    // Compares whole segments, so "a..b" passes while "a/../b" fails at its second segment, bytes
    // 2 to 4. With no slash left, `end` becomes the path's size, so a closing ".." is compared as
    // well, and the next start lies past the size and ends the loop.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// For links a reader clicks, as opposed to content that is loaded. "#" admits jumps within the
// document.
bool isWebMailOrPhone(std::string_view link) {
    const std::string scheme = lowered(link);
    for (std::string_view allowed : {"http://", "https://", "mailto:", "tel:", "#"})
        if (scheme.starts_with(allowed)) return true;
    return false;
}

// A picture's own references stay within it: a fragment or inline data.
bool withinPicture(std::string_view link) {
    const std::string scheme = lowered(link);
    return scheme.starts_with("#") || scheme.starts_with("data:");
}

// Goes by content as well as by name, so XML under another extension is still scanned. The
// two-byte marks announce UTF-16, where "<" takes two bytes and the plain test at the end would
// not do. `bytes` is a view passed by value, so dropping the UTF-8 mark leaves the caller's bytes
// whole.
bool looksLikeXml(std::string_view name, std::string_view bytes) {
    for (std::string_view suffix : {".xml", ".rdf", ".svg"})
        if (name.ends_with(suffix)) return true;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '<';
}

// The whole template's scan: one element count and one list of findings for every part.
struct TemplateScan {
    std::size_t elementLimit;
    std::size_t elements = 0;
    std::vector<std::string> findings;

    // Exactly `elementLimit` elements are still accepted; one more makes the scan full. The
    // finding bound is reached with the twentieth entry.
    bool full() const { return findings.size() >= findingLimit || elements > elementLimit; }

    // Keeps the first of equal findings, in order of discovery, so a link repeated in one part
    // takes one of the places in the list.
    void add(std::string finding) {
        if (std::find(findings.begin(), findings.end(), finding) == findings.end())
            findings.push_back(std::move(finding));
    }
};

// One XML part read as a stream by libxml2's SAX parser.
struct PartScan {
    TemplateScan& scan;
    std::string part;
    // Not owned: scanPart holds the context and fills this in once it exists, since creating the
    // context already needs the address of this object.
    xmlParserCtxt* context = nullptr;
    // Tells a deliberate stop from a part that fails to parse; scanPart reports bad XML only when
    // this is false.
    bool stopped = false;

    // Names the part and then tests the shared list, so the finding that fills it also ends the
    // parse.
    void add(std::string_view what) {
        scan.add("template part " + part + " " + std::string(what));
        if (scan.full()) stop();
    }

    // xmlStopParser does not unwind the callback that is running, so the flag is what lets
    // onStartElement leave its attribute loop.
    void stop() {
        stopped = true;
        xmlStopParser(context);
    }

    // Applies one of three rules, chosen by the element that carries the link. Elements inside a
    // picture may point within it or hold inline data; text:a and draw:a may lead to web, mail or
    // telephone addresses; whatever else carries a link is taken to load it and must stay inside
    // the package. So an "https:" address passes on text:a but is a finding on draw:image.
    void checkLink(std::string_view elementUri, std::string_view name, const std::string& element,
                   std::string_view link) {
        if (elementUri == svgUri || elementUri == xhtmlUri) {
            if (!withinPicture(link)) add("links to " + shown(link) + " outside the picture (" + element + ")");
        } else if ((elementUri == textUri || elementUri == drawUri) && name == "a") {
            if (!isWebMailOrPhone(link))
                add("has a link to " + shown(link) + ", which is not a web, mail or telephone address");
        } else if (!insidePackage(link)) {
            add("loads " + shown(link) + " from outside the template (" + element + ")");
        }
    }
};

// The name as the part writes it, for the wording of findings; matching uses the URI.
std::string qualifiedName(const xmlChar* prefix, const xmlChar* localName) {
    return prefix ? std::string(text(prefix)) + ":" + std::string(text(localName)) : std::string(text(localName));
}

// Called by libxml2 for each start tag. Counts the element, then checks its namespace, its name
// and its attributes in that order.
void onStartElement(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    auto& part = *static_cast<PartScan*>(data);
    if (part.stopped) return;
    // The count runs across parts: with a limit of 250,000, the 250,001st element of the template
    // ends the scan. The finding goes straight to the shared list, without a part's name, because
    // it concerns the template as a whole.
    if (++part.scan.elements > part.scan.elementLimit) {
        part.scan.add("the template holds more than " + std::to_string(part.scan.elementLimit) +
                      " elements, the limit");
        part.stop();
        return;
    }
    const std::string_view elementUri = text(uri);
    const std::string_view name = text(localName);
    const std::string element = qualifiedName(prefix, localName);
    if (elementUri == scriptUri) part.add("holds a script event listener (" + element + ")");
    for (const RefusedPiece& refused : refusedElements)
        if (refused.uri == elementUri && refused.name == name) part.add("holds " + std::string(refused.what));
    for (int index = 0; index < attributeCount && !part.stopped; ++index) {
        // libxml2 passes five pointers per attribute: local name, prefix, URI, start of value and
        // end of value. The third attribute therefore begins at index 10. The value has no
        // terminating null, so its length must come from the last two.
        const xmlChar** attribute = attributes + 5 * index;
        const std::string_view attributeName = text(attribute[0]);
        const std::string_view attributeUri = text(attribute[2]);
        const std::string value = decodedValue(std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                                                static_cast<std::size_t>(attribute[4] - attribute[3])));
        const bool pictureElement = elementUri == svgUri || elementUri == xhtmlUri;
        // Pictures may write href without a namespace; on other elements only xlink's href counts
        // as a link.
        if (attributeName == "href" && (attributeUri == xlinkUri || (attributeUri.empty() && pictureElement)))
            part.checkLink(elementUri, name, element, value);
        else if (attributeUri == formUri && attributeName == "image-data" && !part.stopped && !insidePackage(value))
            part.add("loads " + shown(value) + " from outside the template (" + element + ")");
        else if (pictureElement && attributeUri.empty() && lowered(attributeName).starts_with("on"))
            part.add("holds a script in an event attribute (" + std::string(attributeName) + ")");
    }
}

// libxml2 calls this on reaching the DOCTYPE, before the declarations inside it. Stopping here
// means no entity of the part's own gets defined, which decodedValue relies on.
void onDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto& part = *static_cast<PartScan*>(data);
    part.add("has a DOCTYPE, which is not allowed");
    part.stop();
}

void onProcessingInstruction(void* data, const xmlChar* target, const xmlChar*) {
    auto& part = *static_cast<PartScan*>(data);
    if (text(target) == "xml-stylesheet") part.add("links a style sheet (xml-stylesheet)");
}

// Replaces libxml2's own error output. The last error stays in the context, where
// parserErrorDetail picks it up.
void onError(void*, xmlError*) {}

void scanPart(TemplateScan& scan, const std::string& name, std::string_view bytes) {
    // Handlers left null are skipped, so no tree is built and memory does not grow with one.
    xmlSAXHandler handler{};
    // Without this mark libxml2 ignores startElementNs and serror.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.internalSubset = onDoctype;
    handler.processingInstruction = onProcessingInstruction;
    handler.serror = onError;
    // Declared before the context, so it outlives the parser that holds its address.
    PartScan part{scan, name};
    // The first bytes tell the parser the encoding.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 4);
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
        xmlCreatePushParserCtxt(&handler, &part, bytes.data(), static_cast<int>(head), nullptr), xmlFreeParserCtxt);
    if (!context) {
        scan.add("template part " + name + " cannot be read: out of memory");
        return;
    }
    part.context = context.get();
    // No network, no DTD, no entity substitution: only the markup itself is read.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The closing 1 marks the end of input, which makes libxml2 report an element left open. The
    // part's size must fit an int.
    xmlParseChunk(context.get(), bytes.data() + head, static_cast<int>(bytes.size() - head), 1);
    if (!part.stopped && !context->wellFormed)
        scan.add("template part " + name + " is not well-formed XML: " + parserErrorDetail(context.get()));
}

}

std::vector<std::string> activeContentFindings(const EntryMap& entries, std::size_t elementLimit) {
    TemplateScan scan{elementLimit, 0, {}};
    for (const auto& [folder, what] : macroFolders)
        if (entries.holdsFolder(folder))
            scan.add("the template holds " + std::string(what) + " (" + std::string(folder) + ")");
    for (const auto& [name, bytes] : entries.entries()) {
        // A full scan holds at least one finding, so leaving early cannot return an empty list.
        if (scan.full()) break;
        if (name.ends_with("/") || name == "mimetype") continue;
        // Tested before looksLikeXml, so a compressed part named ".xml" is reported as compressed
        // and not as malformed XML.
        if (bytes.starts_with("\x1F\x8B"))
            scan.add("template part " + name + " is compressed, so what it holds cannot be checked");
        else if (looksLikeXml(name, bytes))
            scanPart(scan, name, bytes);
    }
    return scan.findings;
}

}
