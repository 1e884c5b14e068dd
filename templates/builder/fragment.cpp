/*
 * Reads template source files into libxml2 documents, as whole documents or as fragments. A
 * fragment may have several top-level nodes and use undeclared prefixes, so it is wrapped in a
 * root element that declares them, and callers work on that root's children. Both kinds get the
 * file's path as document URL and in front of parser messages.
 */
#include "templates/builder/fragment.hpp"

#include "engine/error.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessaline::templates {

namespace {

// The prefixes a fragment may use without declaring them.
constexpr std::string_view fragmentNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:t=\"urn:tessaline:template-source\"";

engine::XmlDocument parseNamed(const std::filesystem::path& file, std::string_view text) {
    try {
        engine::XmlDocument document = engine::parseXml(text);
        // xmlFreeDoc frees the URL with libxml2's own allocator, so the copy has to come from
        // xmlStrdup.
        document->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(file.c_str()));
        return document;
    } catch (const engine::EngineError& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}

// An empty file yields an empty string, not an error; only a failure to open throws.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

engine::XmlDocument parseFragment(const std::filesystem::path& file) {
    // The wrapper shares the first line, so parser line numbers stay those of the file.
    const std::string text = "<t:fragment" + std::string(fragmentNamespaces) + ">" + readFile(file) + "</t:fragment>";
    return parseNamed(file, text);
}

engine::XmlDocument parseDocument(const std::filesystem::path& file) { return parseNamed(file, readFile(file)); }

}
