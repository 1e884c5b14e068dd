/*
 * Edits manifest text by splicing into a copy instead of parsing and rewriting the XML. A small
 * scanner walks one start tag at a time and reports where its path and media type values lie as
 * offsets, and the caller changes the copy at those offsets. Both public functions return the
 * whole text, and return it unchanged when they find no place to edit, so failure is not reported
 * separately.
 */
#include "engine/manifest.hpp"

#include "engine/xml.hpp"

#include <optional>

namespace tessaline::engine {

namespace {

constexpr std::string_view fileEntryTag = "<manifest:file-entry";
constexpr std::string_view closingRootTag = "</manifest:manifest>";

bool isSpace(char character) { return character == ' ' || character == '\t' || character == '\n' || character == '\r'; }

// Half-open range of a value between its quotes, as offsets into the scanned text, so that it
// holds equally for an unedited copy of that text.
struct AttributeValue {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct StartTag {
    std::optional<AttributeValue> fullPath;
    std::optional<AttributeValue> mediaType;
    std::size_t close = 0;  // where "/>" or ">" begins
};

// Reads the attributes of the start tag whose name ends at `position`; none when the tag is cut short.
std::optional<StartTag> readStartTag(std::string_view text, std::size_t position) {
    StartTag tag;
    while (true) {
        while (position < text.size() && isSpace(text[position])) ++position;
        if (position >= text.size()) return std::nullopt;
        // A slash ends the tag just when ">" follows directly, and close then points at the slash,
        // so an attribute inserted there lands inside the tag.
        if (text[position] == '>' || text.compare(position, 2, "/>") == 0) {
            tag.close = position;
            return tag;
        }
        const std::size_t nameBegin = position;
        while (position < text.size() && text[position] != '=' && !isSpace(text[position]) && text[position] != '>')
            ++position;
        const std::string_view name = text.substr(nameBegin, position - nameBegin);
        while (position < text.size() && isSpace(text[position])) ++position;
        // An attribute without "=" or without a quoted value also gives none, since its extent
        // could not be told.
        if (position >= text.size() || text[position] != '=') return std::nullopt;
        ++position;
        while (position < text.size() && isSpace(text[position])) ++position;
        if (position >= text.size() || (text[position] != '"' && text[position] != '\'')) return std::nullopt;
        const char quote = text[position++];
        // Searching for the same quote that opened the value lets it contain ">" or the other kind
        // of quote.
        const std::size_t valueEnd = text.find(quote, position);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        const AttributeValue value{position, valueEnd};
        if (name == "manifest:full-path") tag.fullPath = value;
        if (name == "manifest:media-type") tag.mediaType = value;
        position = valueEnd + 1;
    }
}

}

std::string setRootMediaType(std::string_view manifest, std::string_view mediaType) {
    const std::string value = escapeXml(mediaType);
    for (std::size_t found = manifest.find(fileEntryTag); found != std::string_view::npos;
         found = manifest.find(fileEntryTag, found + 1)) {
        const std::size_t nameEnd = found + fileEntryTag.size();
        // The search text is also the beginning of longer element names, so a blank must follow.
        // An entry with attributes has one.
        if (nameEnd < manifest.size() && !isSpace(manifest[nameEnd])) continue;
        const auto tag = readStartTag(manifest, nameEnd);
        // A tag that cannot be read ends the search, and the manifest comes back as it was.
        if (!tag) break;
        if (!tag->fullPath || manifest.substr(tag->fullPath->begin, tag->fullPath->end - tag->fullPath->begin) != "/")
            continue;
        std::string result(manifest);
        // The offsets were measured in manifest and still fit result, because this is the first
        // and last edit made to it.
        if (tag->mediaType)
            result.replace(tag->mediaType->begin, tag->mediaType->end - tag->mediaType->begin, value);
        else
            result.insert(tag->close, " manifest:media-type=\"" + value + "\"");
        return result;
    }
    return std::string(manifest);
}

std::string addManifestFileEntry(std::string_view manifest, std::string_view path, std::string_view mediaType) {
    std::string result(manifest);
    const std::size_t closing = result.find(closingRootTag);
    if (result.find(path) != std::string::npos || closing == std::string::npos) return result;
    result.insert(closing, " <manifest:file-entry manifest:full-path=\"" + escapeXml(path) +
                               "\" manifest:media-type=\"" + escapeXml(mediaType) + "\"/>");
    return result;
}

}
