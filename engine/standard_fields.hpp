#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

enum class ColumnKind { Text, Money };

struct FeeColumn {
    std::string field;
    ColumnKind kind;
};

// Column index of a fee table → the record field written there.
using ColumnMap = std::map<std::size_t, FeeColumn>;

// The six columns of every procedure-fee table: tooth, code, description, fee, lab fee, units.
extern const ColumnMap FEE_COLS;

// Label → value for the standard patient and insurance grid, in the grid's order.
nlohmann::ordered_json patientInsuranceGrid(const nlohmann::ordered_json& patient,
                                            const nlohmann::ordered_json& insurance,
                                            std::string_view nameLabel = "Patient Name");

// The engine data's `missing_teeth`, each entry as text; empty when absent.
std::vector<std::string> missingTeeth(const nlohmann::ordered_json& engineData);

}
