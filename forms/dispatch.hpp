#pragma once

#include "engine/identity.hpp"
#include "engine/pipeline.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms {

// A form's record → the engine data its fill reads.
using EngineDataConversion = nlohmann::ordered_json (*)(const nlohmann::ordered_json& record);

// One row of the dispatch table: a form whose document the engine can fill.
struct FormDispatch {
    std::string_view key;
    engine::FillOperation fill;
    EngineDataConversion
        toEngineData;  // null: the described fill reads its description's engine data, a fill of its own the record
};

// One row per form of the catalogue, in its order: a form's own code where it has some, else the
// generic fill of its description.
const std::vector<FormDispatch>& dispatchTable();

// The fill for `formKey`, or null when the table has none.
engine::FillOperation findFill(std::string_view formKey);

// The form's own conversion of its record, else its description's engine data, else the record
// itself (a form without either, or an unknown key).
nlohmann::ordered_json toEngineData(std::string_view formKey, const nlohmann::ordered_json& record);

// The form's document: its record converted to engine data and filled into the template, stamped
// with the identity. An unknown key fails with "unknown template: " + key once the template has
// been read and parsed.
std::string generateForm(std::string_view formKey, const nlohmann::ordered_json& record,
                         const engine::DocumentIdentity& identity, std::string_view templateBytes);

// The document from engine data already converted (tests and tools that fill a layout directly).
std::string generateFormDocument(std::string_view templateBytes, std::string_view formKey,
                                 const nlohmann::ordered_json& engineData, const engine::DocumentIdentity& identity);

}
