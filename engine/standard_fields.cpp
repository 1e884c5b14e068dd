/*
 * Turns patient, insurance and engine JSON into the text that document tables take: a fee table's
 * column layout, a grid of labels with their values, and a list of teeth. Both functions read
 * members through one lookup that answers JSON null for whatever is absent, so incomplete records
 * reach the formatters as null.
 */
#include "engine/standard_fields.hpp"

#include "engine/formats.hpp"

namespace tessaline::engine {

namespace {

using Json = nlohmann::ordered_json;

const Json& field(const Json& record, const char* name) {
    // Static, so the reference stays valid after the return; a found member's reference points
    // into the caller's record and lives no longer than that.
    static const Json missing;
    if (!record.is_object()) return missing;
    const auto found = record.find(name);
    return found == record.end() ? missing : *found;
}

}

const ColumnMap FEE_COLS = {
    {0, {"tooth", ColumnKind::Text}},   {1, {"code", ColumnKind::Text}},     {2, {"description", ColumnKind::Text}},
    {3, {"fee", ColumnKind::Money}},    {4, {"lab_fee", ColumnKind::Money}}, {5, {"units", ColumnKind::Text}},
};

Json patientInsuranceGrid(const Json& patient, const Json& insurance, std::string_view nameLabel) {
    // An ordered object keeps insertion order, so the sequence of assignments below is the order
    // of the grid. A nameLabel equal to a later label would have its value overwritten.
    Json grid = Json::object();
    grid[std::string(nameLabel)] = valueText(field(patient, "name"));
    grid["Date of Birth"] = longDate(field(patient, "date_of_birth"));
    // A list of address lines reads as one line; empty lines leave no stray commas.
    grid["Patient Address"] = valueText(field(patient, "address"));
    grid["Phone"] = valueText(field(patient, "phone"));
    grid["Chart / File No."] = valueText(field(patient, "chart_number"));
    grid["Insurance Carrier"] = valueText(field(insurance, "carrier"));
    grid["Carrier ID / EDI"] = valueText(field(insurance, "carrier_id"));
    grid["Policy / Plan No."] = valueText(field(insurance, "policy_number"));
    grid["Certificate / Division"] = valueText(field(insurance, "certificate"));
    grid["Subscriber / Policyholder"] = valueText(field(insurance, "subscriber"));
    grid["Relationship"] = valueText(field(insurance, "relationship"));
    grid["Subscriber DOB"] = longDate(field(insurance, "subscriber_dob"));
    return grid;
}

std::vector<std::string> missingTeeth(const Json& engineData) {
    std::vector<std::string> teeth;
    const Json& list = field(engineData, "missing_teeth");
    if (!list.is_array()) return teeth;
    // Order and duplicates are kept.
    for (const auto& tooth : list) teeth.push_back(valueText(tooth));
    return teeth;
}

}
