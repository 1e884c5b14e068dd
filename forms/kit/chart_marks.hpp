#pragma once

#include "engine/template_filler.hpp"

#include <string>
#include <vector>

// The marks of the predetermination chart: the teeth to be treated and the missing ones.
namespace tessaline::forms {

// Marks each tooth of `treated` "◆" and each other tooth of `missing` "✗"; a treated tooth stays
// "◆" even when it is also listed as missing. Blank entries mark nothing.
void markTreatedAndMissing(const engine::TemplateFiller& filler, const std::vector<std::string>& treated,
                           const std::vector<std::string>& missing);

}
