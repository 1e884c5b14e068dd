#pragma once

#include "engine/template_filler.hpp"
#include "forms/kit/record.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Signatures drawn on screen: a record keeps each as a Base64 PNG under `<signer>_signature` and
// the moment of signing (ISO text, local time) under `<signer>_signed_at`.
namespace tessaline::forms {

// A signature is a few KB; anything this large is not one.
inline constexpr std::size_t maxSignatureBytes = 256 * 1024;

struct Signature {
    std::string png;
    std::string signedDate;  // YYYY-MM-DD, empty when the record has no readable time
};

// The signers whose signatures a record may hold.
inline constexpr std::string_view signers[] = {"patient", "witness"};

// Why one of the record's signatures cannot be used; nothing when each is fine or absent. Patient
// files are checked with it before they are saved.
std::optional<std::string> signatureProblem(const Json& record);

// The record's signature of `signer`; none when absent (missing, null or empty). Throws EngineError
// with signatureProblem's text when it is there but unusable.
std::optional<Signature> recordSignature(const Json& record, std::string_view signer);

// The label paragraph under a signature line that reads `label`, found by its text (an office suite
// renames the label's style when it saves); null without one.
xmlNode* signatureLabel(const engine::TemplateFiller& filler, std::string_view label);

// Puts the signature above the line over `labelParagraph` (a frame "<Signer>Signature" showing
// Pictures/<signer>_signature.png) and its date above the date line under it.
void signAbove(engine::TemplateFiller& filler, xmlNode* labelParagraph, std::string_view signer,
               const Signature& signature);

// A copy of the Signatures table right after it, named `tableName`, whose first column's label
// `firstLabel` reads `label` and whose other columns are blank: a further signer's lines. Answers
// the new column's label paragraph; null without a Signatures table or that label in its first column.
xmlNode* addSignatureTable(engine::TemplateFiller& filler, std::string_view tableName, std::string_view firstLabel,
                           std::string_view label);

}
