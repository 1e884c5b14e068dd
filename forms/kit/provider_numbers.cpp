/*
 * Writes the signing dentist's numbers into the ProviderInfo table by finding each known label and
 * filling the cell to its right.
 */
#include "forms/kit/provider_numbers.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tessaline::forms {

using engine::TemplateFiller;

void fillProviderNumbers(TemplateFiller& filler) {
    if (!filler.hasTable("ProviderInfo")) return;
    const engine::ProviderNumbers& numbers = filler.providerNumbers();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"CDA Provider No.", numbers.cdaProvider}, {"RCDSO No.", numbers.rcdso}, {"Office No.", numbers.office}};
    for (xmlNode* row : TemplateFiller::rowsOf(filler.table("ProviderInfo"))) {
        const auto cells = TemplateFiller::cellsOf(row);
        // A label needs a cell after it, so the last cell is never read as one. Adding to index
        // rather than subtracting from the size also keeps an empty row from wrapping the unsigned
        // count.
        for (std::size_t index = 0; index + 1 < cells.size(); ++index) {
            const std::string label = TemplateFiller::cellText(cells[index]);
            for (const auto& [numberLabel, number] : values) {
                if (label != numberLabel) continue;
                // Written even when empty, so no number a template carries can reach an insurer.
                TemplateFiller::setCell(cells[index + 1], number);
                // Steps over the value cell just written, so that its number is not compared with
                // the labels.
                ++index;
                break;
            }
        }
    }
}

}
