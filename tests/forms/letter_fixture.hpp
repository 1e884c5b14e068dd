#pragma once

#include "engine/xml.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tessaline::forms::testing {

// The body of the addressed letter layout (recall and referral letters): letterhead, date line,
// address block, subject, salutation, [[BODY]], closing, signature table.
std::string addressedLetterBody();
// The body of the handout layout (consent and post-operative instructions): letterhead, date line,
// [[BODY]] and the signature table.
std::string handoutBody();

struct Paragraph {
    std::string style;
    std::string text;
    bool operator==(const Paragraph&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Paragraph& paragraph);

// The paragraphs directly under office:text, in document order, with their style and text.
std::vector<Paragraph> topParagraphs(xmlDoc* document);
// The texts of the signature labels, in document order.
std::vector<std::string> signatureLabels(xmlDoc* document);

// The bytes of a shipped template built by this build, or empty text when there is none.
std::string shippedTemplate(const std::string& formKey);
// The bytes of a layout (templates/sources/<layout>.xml) built by this build, or empty text.
std::string shippedLayout(const std::string& layout);
// content.xml of a document package, parsed.
engine::XmlDocument packageContent(const std::string& package);

}
