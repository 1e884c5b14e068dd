#pragma once

#include <libxml/tree.h>

#include <string>

namespace tessaline::templates {

// A PNG picture (99 × 128 pixels) of the first page of the template, for file browsers and
// template pickers: paragraphs as bars in their text colour, frames and table cells as boxes in
// their background and border colours, laid out from the styles' sizes, margins and widths.
std::string thumbnailPng(xmlDoc* content, xmlDoc* styles);

}
