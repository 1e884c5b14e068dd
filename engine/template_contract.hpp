#pragma once

#include "engine/package.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

struct LabelledBox {
    std::string name;
    std::string label;
};

// What a fill finds in a template: named tables and how many columns they hold, the labels of their
// label/value grids (a text followed by an empty value cell), the checkboxes by name and label,
// the named picture frames and the practice placeholders a reader sees.
struct TemplateContract {
    std::map<std::string, std::size_t> tableColumns;
    std::map<std::string, std::vector<std::string>> tableLabels;
    std::vector<LabelledBox> boxes;
    std::vector<std::string> frames;
    std::vector<std::string> placeholders;
};

// Reads the contract a template package offers; throws EngineError when it is no usable template.
TemplateContract readTemplateContract(std::string_view templateBytes);
// The same from a package already read.
TemplateContract readTemplateContract(const EntryMap& entries);

// Every piece `needed` holds that `offered` lacks or holds otherwise, each in plain words
// ("table ProcedureCodes is missing"); empty when the offered template serves.
std::vector<std::string> contractFindings(const TemplateContract& needed, const TemplateContract& offered);

}
