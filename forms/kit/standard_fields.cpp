/*
 * Supplies what the dental forms have in common: the column layout of fee tables, the patient and
 * insurance details, and the list of missing teeth. patientInsuranceGrid only builds label and
 * value pairs; fillPatientInfo writes them into the PatientInfo table and then ticks the box for
 * secondary coverage in that same table. FEE_COLS and missingTeeth stand apart and can be used
 * without the others.
 */
#include "forms/kit/standard_fields.hpp"

#include "engine/formats.hpp"
#include "engine/xml.hpp"
#include "forms/kit/record.hpp"

namespace tessaline::forms {

using engine::ColumnKind;
using engine::longDate;
using engine::valueText;

// Keys are column positions counted from 0, values name the member of a fee row and how it is
// printed. The header's extern declaration gives this constant external linkage, so that include
// has to stay.
const engine::ColumnMap FEE_COLS = {
    {0, {"tooth", ColumnKind::Text}}, {1, {"code", ColumnKind::Text}},     {2, {"description", ColumnKind::Text}},
    {3, {"fee", ColumnKind::Money}},  {4, {"lab_fee", ColumnKind::Money}}, {5, {"units", ColumnKind::Text}},
};

// Every label is set even when its member is missing, with empty text as the value. The keys are
// the labels themselves, so a changed wording here has to match the form's table.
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

void fillPatientInfo(engine::TemplateFiller& filler, const Json& patient, const Json& insurance,
                     std::string_view nameLabel) {
    xmlNode* table = filler.table("PatientInfo");
    filler.fillGrid(table, patientInsuranceGrid(patient, insurance, nameLabel));
    // Stored as the boolean, or as the text "true" by older files, as the printout reads it.
    const Json& secondary = member(insurance, "secondary");
    // Anything but the boolean or the exact text "true" answers "No", including a missing member,
    // "yes" and "True".
    const std::string answer = isTrue(secondary) || secondary == "true" ? "Yes (attach details)" : "No";
    // The boxes have to be indexed before they are looked up by control.
    filler.indexCheckboxes();
    const auto& boxes = filler.checkboxesByControl();
    // Going through the controls of this table alone keeps a "No" box elsewhere in the form from
    // being ticked. A box is ticked when its label equals the answer; the other box is not
    // touched.
    for (const std::string& control : engine::TemplateFiller::controlsIn(table))
        if (const auto found = boxes.find(control);
            found != boxes.end() && engine::attribute(found->second, "form", "label") == answer)
            engine::TemplateFiller::check(found->second);
}

// Only a list counts: a lone value gives no teeth, unlike with texts, and entries are neither
// trimmed nor dropped when blank.
std::vector<std::string> missingTeeth(const Json& engineData) {
    std::vector<std::string> teeth;
    const Json& list = member(engineData, "missing_teeth");
    if (!list.is_array()) return teeth;
    for (const auto& tooth : list) teeth.push_back(valueText(tooth));
    return teeth;
}

}
