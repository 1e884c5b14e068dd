/*
 * Checks the signatures a record stores, reads them with their signing dates and places them in a
 * document's signature columns. Both signatureProblem and recordSignature go through
 * storedSignature, so a patient or witness signature that passes the check does not make
 * recordSignature throw. To sign, a caller takes the label paragraph from signatureLabel, or from
 * addSignatureTable for a further signer, and passes it to signAbove with the signature read. That
 * label is the anchor: the places of the picture and the date are found by stepping through its
 * sibling elements.
 */
#include "forms/kit/signature.hpp"

#include "engine/base64.hpp"
#include "engine/error.hpp"
#include "engine/logo.hpp"
#include "engine/unicode_text.hpp"
#include "engine/xml.hpp"

#include <algorithm>
#include <cstdio>

namespace tessaline::forms {

namespace {

// The frame spans most of a signature column and never grows taller than a written signature.
constexpr double frameMaxWidthInches = 2.8;
constexpr double frameMaxHeightInches = 0.8;

// A length as the document's attributes take it, without trailing zeros: 2.4 gives "2.400", then
// "2.4in", and 2 gives "2.000", then "2in". The decimal point stops the stripping, so zeros before
// it are kept.
std::string inches(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result(text);
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result + "in";
}

// Checks the shape alone, not whether the month and day exist. The length is tested first because
// the fixed positions after it are read without further checks.
bool isIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t index : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[index] < '0' || text[index] > '9') return false;
    return true;
}

// "2024-03-05T14:30" gives "2024-03-05". A time that does not begin with such a date gives empty
// text, and the signature still counts.
std::string signedDate(const Json& record, std::string_view signer) {
    const std::string signedAt = given(record, std::string(signer) + "_signed_at");
    const std::string date = signedAt.substr(0, 10);
    return isIsoDate(date) ? date : std::string();
}

// The signature's PNG bytes, or why the stored value is no usable signature.
struct StoredSignature {
    std::optional<std::string> png;
    std::optional<std::string> problem;
};

// Has three outcomes: both fields empty when nothing is stored, `png` alone when the picture is
// usable, `problem` alone when it is not. Absence is tested before the type, so that null is not
// reported as a bad picture.
StoredSignature storedSignature(const Json& record, std::string_view signer) {
    const Json& value = member(record, std::string(signer) + "_signature");
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) return {};
    if (!value.is_string()) return {std::nullopt, "it is not a picture"};
    std::optional<std::string> png = engine::decodeBase64(value.get<std::string>());
    if (!png) return {std::nullopt, "it is not valid Base64"};
    if (auto problem = engine::pngProblem(*png, maxSignatureBytes)) return {std::nullopt, std::move(problem)};
    return {std::move(png), std::nullopt};
}

std::string refusal(std::string_view signer, const std::string& problem) {
    return "The " + std::string(signer) + "'s signature is refused: " + problem;
}

// The nearest element before or after `node`, skipping the text nodes that white space between
// tags leaves in the tree. `node` itself must not be null, since it is dereferenced before the
// first test.
xmlNode* elementSibling(xmlNode* node, bool forward) {
    do node = forward ? node->next : node->prev;
    while (node && node->type != XML_ELEMENT_NODE);
    return node;
}

// Width and height that fit the frame's bounds and keep the picture's proportions.
std::pair<std::string, std::string> frameSize(std::string_view png) {
    // A 300 by 200 picture has ratio 2/3, so the height bound gives min(2.8, 0.8 / (2/3)) = 1.2 in
    // wide and 0.8 in high; one of 700 by 100 meets the width bound at 2.8 by 0.4. A picture whose
    // size cannot be read is framed as 3 to 1, which is 2.4 by 0.8.
    const engine::ImageSize size = engine::imageSize(png).value_or(engine::ImageSize{3, 1});
    const double ratio = double(size.height) / double(size.width);
    const double width = std::min(frameMaxWidthInches, frameMaxHeightInches / ratio);
    return {inches(width), inches(width * ratio)};
}

std::string capitalized(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') result[0] = char(result[0] - 'a' + 'A');
    return result;
}

}

// Stops at the first unusable signature, so when both are bad the patient's is the one named.
std::optional<std::string> signatureProblem(const Json& record) {
    for (std::string_view signer : signers)
        if (StoredSignature stored = storedSignature(record, signer); stored.problem)
            return refusal(signer, *stored.problem);
    return std::nullopt;
}

std::optional<Signature> recordSignature(const Json& record, std::string_view signer) {
    StoredSignature stored = storedSignature(record, signer);
    if (stored.problem) throw engine::EngineError(refusal(signer, *stored.problem));
    if (!stored.png) return std::nullopt;
    return Signature{std::move(*stored.png), signedDate(record, signer)};
}

xmlNode* signatureLabel(const engine::TemplateFiller& filler, std::string_view label) {
    for (xmlNode* paragraph : filler.paragraphs())
        if (engine::trimWhitespace(engine::characterData(paragraph)) == label) return paragraph;
    return nullptr;
}

void signAbove(engine::TemplateFiller& filler, xmlNode* labelParagraph, std::string_view signer,
               const Signature& signature) {
    // Expects the order picture paragraph, line, label, date paragraph among the siblings. All the
    // places are found before anything is written, so a column lacking one gets neither picture
    // nor date. `labelParagraph` must not be null, so the answer of signatureLabel has to be
    // tested before this call.
    xmlNode* line = elementSibling(labelParagraph, false);
    xmlNode* above = line ? elementSibling(line, false) : nullptr;
    xmlNode* dateAbove = elementSibling(labelParagraph, true);
    if (!above || !dateAbove) return;
    const auto [width, height] = frameSize(signature.png);
    const std::string name(signer);
    filler.placePicture(above, {"Pictures/" + name + "_signature.png", signature.png, "image/png"},
                        capitalized(name) + "Signature", width, height);
    filler.replaceContent(dateAbove, signature.signedDate);
}

xmlNode* addSignatureTable(engine::TemplateFiller& filler, std::string_view tableName, std::string_view firstLabel,
                           std::string_view label) {
    if (!filler.hasTable("Signatures")) return nullptr;
    // The copy takes over the table's present content, and in the first column only the label is
    // changed. A picture or date already placed there would therefore show under the new signer
    // too, so add the table before signing that column.
    xmlNode* original = filler.table("Signatures");
    xmlNode* copy = nullptr;
    // Cloned against the original's parent, so the copy reuses the namespaces declared above it.
    xmlDOMWrapCtxtPtr context = xmlDOMWrapNewCtxt();
    const int failed =
        xmlDOMWrapCloneNode(context, original->doc, original, &copy, original->doc, original->parent, 1, 0);
    xmlDOMWrapFreeCtxt(context);
    if (failed != 0 || !copy) return nullptr;
    // The clone belongs to the document but has no place in it until it is linked here. It still
    // carries the original's name, so it is renamed at once to keep the two tables apart.
    xmlAddNextSibling(original, copy);
    engine::setAttribute(copy, "table", "name", tableName);

    const std::vector<xmlNode*> rows = engine::TemplateFiller::rowsOf(copy);
    if (rows.empty()) return nullptr;
    const std::vector<xmlNode*> cells = engine::TemplateFiller::cellsOf(rows.front());
    // Starts at 1 because the first column is the one the new signer uses; paragraphs in the
    // others are emptied while their cells stay, which keeps the layout.
    for (std::size_t index = 1; index < cells.size(); ++index) {
        for (xmlNode* paragraph : engine::xpathAll(copy->doc, ".//text:p", cells[index]))
            filler.replaceContent(paragraph, "");
    }
    if (cells.empty()) return nullptr;
    for (xmlNode* paragraph : engine::xpathAll(copy->doc, ".//text:p", cells.front()))
        if (engine::trimWhitespace(engine::characterData(paragraph)) == firstLabel) {
            filler.replaceContent(paragraph, label);
            return paragraph;
        }
    return nullptr;
}

}
