#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::engine::testing {

inline constexpr std::string_view templateMediaType = "application/vnd.oasis.opendocument.text-template";

// The parts of a small template that keeps the template contract and passes the package checker.
// Tests change the parts they need before building it.
struct TemplateParts {
    std::string content;
    std::string styles;
    std::string meta;
    std::string settings;
    std::string manifest;
    std::string manifestRdf;
    std::string thumbnail;
    bool directories = true;  // Configurations2/, Pictures/, Thumbnails/, META-INF/ entries
};

TemplateParts standardTemplate();

// A content document with the usual namespace declarations around `body` (the children of office:text).
std::string contentDocument(std::string_view body);
// The body of the standard content: Logo frame, practice header, a checkbox labelled with the practice
// name, a dentist line and an empty "Notes" paragraph for fills to write into.
std::string standardBody();

// mimetype and the thumbnail stored, everything else deflated, directory entries in between.
std::string buildTemplate(const TemplateParts& parts);

// A PNG header of the given size; a JPEG with an APP0 segment before its start-of-frame marker.
std::string pngHeader(std::uint32_t width, std::uint32_t height);
// A whole grey PNG of the given size that decodes: header, image data and end.
std::string png(std::uint32_t width, std::uint32_t height);
std::string jpegHeader(std::uint16_t width, std::uint16_t height, unsigned char frameMarker = 0xC0);

// Runs the package checker on `package` when one is configured; empty text when it passed or was
// not run, else its report.
// The text of a written element as a reader sees it: a line break element reads as "\n".
std::string linesOf(const xmlNode* node);

std::string odfCheckFailures(const std::string& package, std::string_view label);

}
