/*
 * Routes a form key to the code that fills its document. A static table, built on first use from
 * the catalogue, pairs each key with a fill and an optional record conversion, and both findFill
 * and toEngineData look the key up there, so the two agree on which kind of form they have.
 * generateForm chains them: the record becomes engine data, then generateFormDocument hands that
 * data and the fill to the engine.
 */
#include "forms/dispatch.hpp"

#include "forms/catalogue.hpp"
#include "forms/cdcp_pred.hpp"
#include "forms/consent_form.hpp"
#include "forms/described_letter.hpp"
#include "forms/description.hpp"
#include "forms/extraction_pred.hpp"
#include "forms/implant_pred.hpp"
#include "forms/letter.hpp"
#include "forms/scaling_pred.hpp"
#include "forms/treatment_claim.hpp"
#include "forms/treatment_plan.hpp"

#include <algorithm>

namespace tessaline::forms {

namespace {

// The forms with code of their own: those not yet described, and the special rules of described ones.
const std::vector<FormDispatch>& ownCode() {
    // Only keys that the catalogue also lists reach dispatchTable. A row that pairs fillDescribed
    // with a null conversion would make toEngineData dereference findDescription's result, so its
    // key needs a description.
    static const std::vector<FormDispatch> rows = {
        {"treatment_plan", treatment_plan::fillTreatmentPlan, nullptr},
        {"implant_pred", implant_pred::fillImplant, nullptr},
        {"cdcp_pred", cdcp_pred::fillCdcp, nullptr},
        {"scaling_pred", fillDescribed, scaling_pred::toEngineData},
        {"extraction_pred", fillDescribed, extraction_pred::toEngineData},
        {"treatment_claim", fillDescribed, treatment_claim::toEngineData},
        {"consent_form", consent_form::fill, consent_form::toEngineData},
    };
    return rows;
}

const FormDispatch* findIn(const std::vector<FormDispatch>& rows, std::string_view formKey) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [formKey](const FormDispatch& form) { return form.key == formKey; });
    return found == rows.end() ? nullptr : &*found;
}

}

const std::vector<FormDispatch>& dispatchTable() {
    static const std::vector<FormDispatch> table = [] {
        std::vector<FormDispatch> rows;
        for (const CatalogueEntry& entry : formCatalogue()) {
            // Own code wins over a description for the same key, and an entry with neither gets no
            // row, so findFill returns null for it. The key is a view, so the catalogue's text
            // must outlive this static table.
            if (const FormDispatch* own = findIn(ownCode(), entry.key)) {
                rows.push_back(*own);
            } else if (const nlohmann::ordered_json* description = findDescription(entry.key)) {
                rows.push_back({entry.key, isLetter(*description) ? fillLetter : fillDescribed, nullptr});
            }
        }
        return rows;
    }();
    return table;
}

engine::FillOperation findFill(std::string_view formKey) {
    const FormDispatch* form = findIn(dispatchTable(), formKey);
    return form ? form->fill : nullptr;
}

nlohmann::ordered_json toEngineData(std::string_view formKey, const nlohmann::ordered_json& record) {
    const FormDispatch* form = findIn(dispatchTable(), formKey);
    if (form == nullptr) return record;
    if (form->toEngineData) return form->toEngineData(record);
    // The dereference holds because fillLetter enters the table only beside a description that was
    // found.
    if (form->fill == fillLetter) return letterEngineData(*findDescription(formKey), record);
    // A form with a fill of its own reads its record, even once the page builds it from a description.
    if (form->fill != fillDescribed) return record;
    return describedEngineData(*findDescription(formKey), record);
}

std::string generateForm(std::string_view formKey, const nlohmann::ordered_json& record,
                         const engine::DocumentIdentity& identity, std::string_view templateBytes) {
    return generateFormDocument(templateBytes, formKey, toEngineData(formKey, record), identity);
}

std::string generateFormDocument(std::string_view templateBytes, std::string_view formKey,
                                 const nlohmann::ordered_json& engineData, const engine::DocumentIdentity& identity) {
    return engine::generateDocument(templateBytes, formKey, engineData, identity, findFill(formKey));
}

}
