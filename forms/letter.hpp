#pragma once

#include "engine/template_filler.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::forms {

// The shared fill of the letters and handouts: the addressee, the date line (under `date_caption`,
// "Date" when none), the subject, the salutation, the closing and the body paragraphs (an entry
// {"heading": text} a heading in the layout's Subject style), each where the template has a place for it.
// Every field of the engine data is optional and every target paragraph is searched for, so the
// fill never fails; a template lacking a paragraph simply gets nothing there.
void fillLetter(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData);

// The address block: "[Patient Name]" becomes the person's name, "[Street Address]" the first line
// of its `address` and "[City, Province, Postal Code]" every further line joined with ", ", in
// every paragraph and span that holds them.
void fillAddressBlock(engine::TemplateFiller& filler, const nlohmann::ordered_json& person);

}
