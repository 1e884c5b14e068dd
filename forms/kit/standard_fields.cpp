#include "forms/kit/standard_fields.hpp"

#include "engine/formats.hpp"
#include "forms/kit/record.hpp"

namespace tessaline::forms {

using engine::ColumnKind;
using engine::longDate;
using engine::valueText;

const engine::ColumnMap FEE_COLS = {
    {0, {"tooth", ColumnKind::Text}}, {1, {"code", ColumnKind::Text}},     {2, {"description", ColumnKind::Text}},
    {3, {"fee", ColumnKind::Money}},  {4, {"lab_fee", ColumnKind::Money}}, {5, {"units", ColumnKind::Text}},
};

Json patientInsuranceGrid(const Json& patient, const Json& insurance, std::string_view nameLabel) {
    Json grid = Json::object();
    grid[std::string(nameLabel)] = valueText(member(patient, "name"));
    grid["Date of Birth"] = longDate(member(patient, "date_of_birth"));
    // A list of address lines reads as one line; empty lines leave no stray commas.
    grid["Patient Address"] = valueText(member(patient, "address"));
    grid["Phone"] = valueText(member(patient, "phone"));
    grid["Chart / File No."] = valueText(member(patient, "chart_number"));
    grid["Insurance Carrier"] = valueText(member(insurance, "carrier"));
    grid["Carrier ID / EDI"] = valueText(member(insurance, "carrier_id"));
    grid["Policy / Plan No."] = valueText(member(insurance, "policy_number"));
    grid["Certificate / Division"] = valueText(member(insurance, "certificate"));
    grid["Subscriber / Policyholder"] = valueText(member(insurance, "subscriber"));
    grid["Relationship"] = valueText(member(insurance, "relationship"));
    grid["Subscriber DOB"] = longDate(member(insurance, "subscriber_dob"));
    return grid;
}

std::vector<std::string> missingTeeth(const Json& engineData) {
    std::vector<std::string> teeth;
    const Json& list = member(engineData, "missing_teeth");
    if (!list.is_array()) return teeth;
    for (const auto& tooth : list) teeth.push_back(valueText(tooth));
    return teeth;
}

}
