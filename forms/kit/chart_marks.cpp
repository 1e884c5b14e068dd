/*
 * Gives the engine's chart marking a callback that picks a tooth's mark, asking the treated list
 * before the missing one.
 */
#include "forms/kit/chart_marks.hpp"

#include <algorithm>

namespace tessaline::forms {

namespace {

// The empty check keeps a blank entry in a list from matching a blank tooth.
bool listed(const std::vector<std::string>& teeth, const std::string& tooth) {
    return !tooth.empty() && std::find(teeth.begin(), teeth.end(), tooth) != teeth.end();
}

}

void markTreatedAndMissing(const engine::TemplateFiller& filler, const std::vector<std::string>& treated,
                           const std::vector<std::string>& missing) {
    filler.markChart([&](const std::string& tooth) -> std::string {
        if (listed(treated, tooth)) return "◆";
        if (listed(missing, tooth)) return "✗";
        return {};
    });
}

}
