/*
 * Builds the scaling form's engine data from its description, then replaces the PatientInfo grid
 * with the patient's name and any earlier label for it.
 */
#include "forms/scaling_pred.hpp"

#include "forms/description.hpp"
#include "forms/kit/earlier_labels.hpp"
#include "forms/kit/record.hpp"

namespace tessaline::forms::scaling_pred {

Json toEngineData(const Json& record) {
    Json engineData = describedEngineData(*findDescription("scaling_pred"), record);
    engineData["grids"]["PatientInfo"] =
        withEarlierLabels("scaling_pred", Json{{"Patient Name", given(member(record, "patient"), "name")}});
    return engineData;
}

}
