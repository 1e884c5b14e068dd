/*
 * Fills the root canal predetermination straight from its record, with the findings read from the
 * single `tooth` object. Patient, provider, findings and fee tables are written first, then the
 * chart, the narrative and the supporting document boxes. The text after the narrative is
 * assembled from optional sentences, so a record with few findings gives a shorter text rather
 * than blank phrases.
 */
#include "forms/endo_pred.hpp"

#include "forms/data/endo_pred_json.hpp"
#include "forms/kit/chart_marks.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/narrative_notes.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <vector>

namespace tessaline::forms::endo_pred {

using engine::TemplateFiller;

namespace {

// An anatomy finding left unset still has its place in the sentence.
std::string orDash(const std::string& text) { return text.empty() ? "—" : text; }

// The narrative, then on a new line the canal anatomy, the CBCT indication and the indications,
// each a sentence, where the record has them.
std::string narrativeText(const Json& record) {
    const Json& tooth = member(record, "tooth");
    std::vector<std::string> sentences;
    const std::string calcification = given(tooth, "calcification");
    const std::string curvature = given(tooth, "curvature");
    // One finding is enough for the sentence, and the other then reads as a dash: calcification
    // "Mild" with no curvature gives "Canal anatomy: calcification Mild, curvature —."
    if (!calcification.empty() || !curvature.empty())
        sentences.push_back("Canal anatomy: calcification " + orDash(calcification) + ", curvature " +
                            orDash(curvature) + ".");
    if (isTrue(member(tooth, "cbct_indicated"))) sentences.push_back("CBCT indicated for this case.");
    if (const std::vector<std::string> indications = givenTexts(member(tooth, "indications")); !indications.empty())
        sentences.push_back("Indications: " + joined(indications, "; ") + ".");
    // The sentences share one line, in the order they were pushed, and go in as a single note.
    return narrativeWithNotes(record, {joined(sentences, " ")});
}

}

const Json& catalogue() {
    // Parsed once, on the first call; later calls return the same object.
    static const Json parsed = Json::parse(data::endo_pred_json);
    return parsed;
}

void fillEndo(TemplateFiller& filler, const Json& record) {
    const Json& tooth = member(record, "tooth");
    const std::string number = given(tooth, "number");

    fillPatientInfo(filler, member(record, "patient"), member(record, "insurance"));
    fillProviderNumbers(filler);
    filler.fillGrid(filler.table("ClinicalFindings"), Json{{"Tooth Number (FDI)", number},
                                                           {"Canals", given(tooth, "canals")},
                                                           {"Procedure Type", given(tooth, "procedure_type")},
                                                           {"Restorability", given(tooth, "restorability")},
                                                           {"Pulpal Diagnosis", given(tooth, "pulpal_dx")},
                                                           {"Periapical Diagnosis", given(tooth, "periapical_dx")}});
    fillProcedureFees(filler, member(record, "fees"));
    // A blank tooth number is passed on as it is, since markTreatedAndMissing ignores blanks; a
    // tooth that is also in the missing list gets the treated mark.
    markTreatedAndMissing(filler, {number}, missingTeeth(record));
    filler.fillNarrative(filler.table("Narrative"), narrativeText(record));
    filler.checkByLabel(member(record, "supporting_documents"));
}

}
