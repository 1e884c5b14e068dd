/*
 * Fills a letter template by searching its paragraphs for known openings and placeholders and
 * replacing what it finds. fillLetter runs three passes in order: the address block for the
 * addressee, then the single lines such as date and subject, then the body. The first two rewrite
 * existing paragraphs, while the body pass inserts new ones in front of its placeholder and
 * removes that at the end. fillAddressBlock can also be called alone with any person record.
 */
#include "forms/letter.hpp"

#include "engine/formats.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"
#include "forms/kit/letter_text.hpp"
#include "forms/kit/record.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms {

namespace {

struct Replacement {
    std::string placeholder;
    std::string text;
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The search goes on behind the inserted text, so a replacement that itself contains the
// placeholder is not replaced again without end. `placeholder` must not be empty, because an empty
// one is found at every position and the loop would not finish.
std::string replaceAll(std::string text, std::string_view placeholder, std::string_view replacement) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + replacement.size()))
        text.replace(at, placeholder.size(), replacement);
    return text;
}

// The addressee: `recipient` whenever the engine data has one (even an empty one), else `patient`.
const Json& addressee(const Json& engineData) {
    // Static because the function returns a reference, which has to outlive the call when there is
    // neither recipient nor patient.
    static const Json nobody = Json::object();
    const Json& recipient = member(engineData, "recipient");
    if (recipient.is_object()) return recipient;
    const Json& patient = member(engineData, "patient");
    return patient.is_object() ? patient : nobody;
}

// The lines "12 Main St", "Toronto", "ON" give "12 Main St" as the street and "Toronto, ON" as the
// city line. Missing parts become empty text, so their placeholders vanish from the letter instead
// of being printed.
std::vector<Replacement> addressReplacements(const Json& person) {
    const std::vector<std::string> lines = addressLines(member(person, "address"));
    std::string cityLine;
    for (size_t index = 1; index < lines.size(); ++index) cityLine += (index > 1 ? ", " : "") + lines[index];
    return {
        {"[Patient Name]", engine::valueText(member(person, "name"))},
        {"[Street Address]", lines.empty() ? std::string() : lines.front()},
        {"[City, Province, Postal Code]", cityLine},
    };
}

// Each paragraph takes at most one of the replacements, the first that fits. The date and subject
// lines are rewritten even when their values are empty, whereas an empty salutation or closing
// leaves the template's own wording.
void fillLines(engine::TemplateFiller& filler, const Json& engineData) {
    const std::string date = engine::longDate(member(engineData, "date"));
    const std::string subject = engine::valueText(member(engineData, "re"));
    const std::string salutation = engine::valueText(member(engineData, "salutation"));
    const std::string closing = engine::valueText(member(engineData, "closing"));
    for (xmlNode* paragraph : filler.paragraphs()) {
        const std::string text = engine::characterData(paragraph);
        if (text.starts_with("Date:")) {
            // A caption "Referral date" gives "Referral date: March 5, 2024"; the whole paragraph
            // is replaced, including whatever the template had after "Date:".
            const std::string caption = given(engineData, "date_caption");
            filler.replaceContent(paragraph, (caption.empty() ? "Date" : caption) + ": " + date);
        } else if (contains(text, "[[SUBJECT]]")) {
            filler.replaceContent(paragraph, "RE: " + subject);
        } else if (text.starts_with("Dear ") && !salutation.empty()) {
            filler.replaceContent(paragraph, salutation);
        } else if (engine::trimWhitespace(text) == "Sincerely," && !closing.empty()) {
            filler.replaceContent(paragraph, closing);
        }
    }
}

// The body entries: a list, or a lone text as one paragraph; a heading as {"heading": text}.
std::vector<Json> bodyEntries(const Json& body) {
    if (body.is_array()) return {body.begin(), body.end()};
    if (body.is_null()) return {};
    return {body};
}

void fillBody(engine::TemplateFiller& filler, const Json& engineData) {
    xmlNode* placeholder = nullptr;
    // The first paragraph holding the placeholder is the one used; without one the body is not
    // written at all.
    for (xmlNode* paragraph : filler.paragraphs()) {
        if (contains(engine::characterData(paragraph), "[[BODY]]")) {
            placeholder = paragraph;
            break;
        }
    }
    if (!placeholder) return;
    // Body paragraphs take over the placeholder's own style, so the template decides how they
    // look; "BodyPara" serves when it names none.
    std::string style = engine::attribute(placeholder, "text", "style-name");
    if (style.empty()) style = "BodyPara";
    // Each entry goes directly before the placeholder and so after the entries already inserted,
    // which keeps the body's order.
    for (const Json& entry : bodyEntries(member(engineData, "body"))) {
        if (entry.is_object() && entry.contains("heading"))
            filler.insertParagraphBefore(placeholder, "Subject", given(entry, "heading"));
        else
            filler.insertParagraphBefore(placeholder, style, engine::trimWhitespace(engine::valueText(entry)));
    }
    // Removed last because it is the anchor for the insertions. This happens with an empty body
    // too, so "[[BODY]]" does not stay in the letter.
    filler.detach(placeholder);
}

}

// A placeholder inside a span flattens its whole paragraph, which comes first in document order;
// the span is then detached and whatever is written into it never reaches the document.
void fillAddressBlock(engine::TemplateFiller& filler, const nlohmann::ordered_json& person) {
    const std::vector<Replacement> replacements = addressReplacements(person);
    for (xmlNode* element : filler.paragraphs(true)) {
        for (const Replacement& replacement : replacements) {
            // Read again for each placeholder, because an earlier one may have changed the
            // element. With text kept from before the loop, filling "[Street Address]" would put
            // "[Patient Name]" back in a paragraph that holds both.
            const std::string text = engine::characterData(element);
            if (contains(text, replacement.placeholder))
                filler.replaceContent(element, replaceAll(text, replacement.placeholder, replacement.text));
        }
    }
}

// The body comes last so that its paragraphs are not searched by the other two passes: an entry
// beginning with "Date:" or quoting "[Patient Name]" is printed as written.
void fillLetter(engine::TemplateFiller& filler, const nlohmann::ordered_json& engineData) {
    fillAddressBlock(filler, addressee(engineData));
    fillLines(filler, engineData);
    fillBody(filler, engineData);
}

}
