#pragma once

#include "engine/identity.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tessaline::engine {

class TemplateFiller;

// A form's fill: edits the template's content document through the filler from the engine data.
using FillOperation = void (*)(TemplateFiller& filler, const nlohmann::ordered_json& engineData);

// The media type of the .odt documents generation writes.
inline constexpr std::string_view textDocumentMediaType = "application/vnd.oasis.opendocument.text";

// Template package bytes → document package bytes. `fill` is the form's fill operation as the
// dispatch table gives it for `formKey`; null fails with "unknown template: " + key, but only after
// the template was read and its content parsed, so a broken template reports its own fault first.
std::string generateDocument(std::string_view templateBytes, std::string_view formKey,
                             const nlohmann::ordered_json& engineData, const DocumentIdentity& identity,
                             FillOperation fill);

}
