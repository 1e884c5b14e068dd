/*
 * Fills the implant predetermination from its record, which needs no conversion. fillImplant
 * indexes the checkboxes first; the chart and timeline steps then go from a control id found in a
 * cell to the box it belongs to, while the other options are ticked by label. Site rows are
 * rebuilt from a template row, whereas timeline rows are kept and filled where their phase
 * applies. Header rows are set up once those two tables are filled, and the summary, fees and
 * narrative come last.
 */
#include "forms/implant_pred.hpp"

#include "engine/error.hpp"
#include "engine/xml.hpp"
#include "forms/data/implant_pred_json.hpp"
#include "forms/kit/header_rows.hpp"
#include "forms/kit/provider_numbers.hpp"
#include "forms/kit/record.hpp"
#include "forms/kit/standard_fields.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::forms::implant_pred {

using engine::TemplateFiller;

namespace {

// A row counts as tooth numbers from four digit-only cells up, so a row with a stray number or two
// is not taken for one.
constexpr std::size_t toothRowDigitCells = 4;
constexpr std::size_t timelineCells = 7;
// The order is the column order of ImplantSites: index 0 fills the first cell with the tooth,
// index 6 the seventh with the notes. The array's size is also the number of cells the row to copy
// must have.
constexpr std::array<const char*, 7> SITE_FIELDS = {"tooth",   "diameter",     "length", "ridge_w",
                                                    "ridge_h", "bone_quality", "notes"};

// Empty text is refused explicitly, because all_of is true for an empty range.
bool isDigitText(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Shifts A to Z by 32 ("A" is 65, "a" is 97) and leaves other bytes alone, so UTF-8 letters pass
// through intact.
std::string lowerAscii(std::string text) {
    for (char& character : text)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character + 32);
    return text;
}

// The boxes anchored in the element, through the control ids their anchors give.
std::vector<xmlNode*> boxesIn(const TemplateFiller& filler, xmlNode* element) {
    std::vector<xmlNode*> boxes;
    const auto& index = filler.checkboxesByControl();
    for (const std::string& control : TemplateFiller::controlsIn(element))
        if (const auto found = index.find(control); found != index.end()) boxes.push_back(found->second);
    return boxes;
}

// The options to tick: the single choices as text (empty when missing), every chosen option of
// the lists.
Json chosenLabels(const Json& record) {
    Json labels = Json::array();
    for (const char* single : {"case_type", "arch", "loading_protocol"})
        labels.push_back(engine::valueText(member(record, single)));
    for (const char* list : {"surgical_approach", "cbct_findings", "adjunctive_procedures", "supporting_documents"})
        for (const std::string& option : texts(member(record, list))) labels.push_back(option);
    return labels;
}

// The implant chart ticks boxes instead of writing marks: under each missing tooth of the last
// number row, every box of the same column of the last row that holds boxes.
void tickMissingTeeth(const TemplateFiller& filler, const std::vector<std::string>& missing) {
    for (const char* name : {"UpperArch", "LowerArch"}) {
        if (!filler.hasTable(name)) continue;
        std::vector<xmlNode*> numberCells;
        std::vector<xmlNode*> boxCells;
        for (xmlNode* row : TemplateFiller::rowsOf(filler.table(name))) {
            const auto cells = TemplateFiller::cellsOf(row);
            const auto digitCells = std::count_if(
                cells.begin(), cells.end(), [](xmlNode* cell) { return isDigitText(TemplateFiller::cellText(cell)); });
            // Later rows overwrite earlier finds, so the last match of each kind wins, and one row
            // may serve as both.
            if (static_cast<std::size_t>(digitCells) >= toothRowDigitCells) numberCells = cells;
            if (!TemplateFiller::controlsIn(row).empty()) boxCells = cells;
        }
        // Number and box cells pair up by position. If either row was not found, its list is empty
        // and nothing is ticked.
        for (std::size_t column = 0; column < numberCells.size() && column < boxCells.size(); ++column)
            if (contains(missing, TemplateFiller::cellText(numberCells[column])))
                for (xmlNode* box : boxesIn(filler, boxCells[column])) TemplateFiller::check(box);
    }
}

// One row per site, copied from the first body row; the template's own body rows go.
void fillSites(TemplateFiller& filler, const Json& sites) {
    xmlNode* table = filler.table("ImplantSites");
    const auto rows = TemplateFiller::rowsOf(table);
    xmlNode* prototype = rows.size() >= 2 ? rows[1] : nullptr;
    const bool hasSites = sites.is_array() && !sites.empty();
    // Checked before rows are detached, so a template without a usable row fails with this table
    // still whole.
    if (hasSites && (!prototype || TemplateFiller::cellsOf(prototype).size() < SITE_FIELDS.size()))
        throw engine::EngineError("implant sites table ImplantSites has no row of seven cells to copy");
    // Row 0 stays as the header. The row to copy is detached too and still cloned below, so detach
    // must not free it. Three sites in a template with five body rows leave three body rows.
    for (std::size_t index = 1; index < rows.size(); ++index) filler.detach(rows[index]);
    if (!hasSites) return;
    for (const Json& site : sites) {
        // Cloned against the table, so the copy uses the namespace declarations already in scope.
        xmlNode* copy = nullptr;
        if (xmlDOMWrapCloneNode(nullptr, filler.document(), prototype, &copy, filler.document(), table, 1, 0) != 0 ||
            !copy)
            throw engine::EngineError("implant sites table ImplantSites could not be copied");
        xmlAddChild(table, copy);
        const auto cells = TemplateFiller::cellsOf(copy);
        // The copy is deep and the row was checked for seven cells, so each index is in range. A
        // field the site lacks is written as empty text over the copied cell's own.
        for (std::size_t column = 0; column < SITE_FIELDS.size(); ++column)
            TemplateFiller::setCell(cells[column], engine::valueText(member(site, SITE_FIELDS[column])));
    }
}

// The applicable phases: the Apply box, the dates and the status box of the row whose number
// cell names the phase.
void fillTimeline(const TemplateFiller& filler, const Json& timeline) {
    if (!timeline.is_object()) return;
    for (xmlNode* row : TemplateFiller::rowsOf(filler.table("TreatmentTimeline"))) {
        const auto cells = TemplateFiller::cellsOf(row);
        // Shorter rows are skipped because cells up to index 6 are read below.
        if (cells.size() < timelineCells) continue;
        const std::string phase = TemplateFiller::cellText(cells[1]);
        // The timeline is keyed by the phase number as text, such as "3". The contains test must
        // come before the lookup, since operator[] on a const object requires the key to exist.
        if (!isDigitText(phase) || !timeline.contains(phase)) continue;
        const Json& entry = timeline[phase];
        if (!isTrue(member(entry, "applicable"))) continue;
        for (xmlNode* box : boxesIn(filler, cells[0])) TemplateFiller::check(box);
        // Dates are written only when given, so a phase without one keeps the template's text in
        // that cell.
        if (!given(entry, "planned_date").empty())
            TemplateFiller::setCell(cells[3], engine::longDate(member(entry, "planned_date")));
        if (!given(entry, "actual_date").empty())
            TemplateFiller::setCell(cells[5], engine::longDate(member(entry, "actual_date")));
        const std::string status = lowerAscii(engine::valueText(member(entry, "status")));
        if (status.empty()) continue;
        // Within this cell, a box is ticked when its label equals the status, ignoring ASCII case:
        // "planned" matches "Planned".
        for (xmlNode* box : boxesIn(filler, cells[6]))
            if (lowerAscii(engine::attribute(box, "form", "label")) == status) TemplateFiller::check(box);
    }
}

}

const Json& catalogue() {
    static const Json parsed = Json::parse(data::implant_pred_json);
    return parsed;
}

void fillImplant(TemplateFiller& filler, const Json& record) {
    filler.indexCheckboxes();
    fillPatientInfo(filler, member(record, "patient"), member(record, "insurance"));
    fillProviderNumbers(filler);
    filler.fillGrid(filler.table("CaseDetails"), Json{{"Number of Implants", member(record, "number_of_implants")},
                                                      {"Implant System / Brand", member(record, "implant_system")},
                                                      {"Edentulous Duration", given(record, "edentulous_duration")}});
    filler.checkByLabel(chosenLabels(record));
    tickMissingTeeth(filler, missingTeeth(record));
    fillSites(filler, member(record, "implant_sites"));
    fillTimeline(filler, member(record, "timeline"));
    for (const char* name : {"ImplantSites", "TreatmentTimeline"})
        if (filler.hasTable(name)) repeatFirstRow(filler.table(name));

    // `case_timeline` holds the overall dates and totals; the phases came from `timeline`, a
    // separate member.
    const Json& summary = member(record, "case_timeline");
    filler.fillGrid(filler.table("TimelineSummary"),
                    Json{{"Treatment Start Date", engine::longDate(member(summary, "start_date"))},
                         {"Estimated Completion", engine::longDate(member(summary, "estimated_completion"))},
                         {"Total Case Duration", member(summary, "total_duration")},
                         {"Number of Visits", member(summary, "number_of_visits")}});
    fillProcedureFees(filler, member(record, "fees"));
    filler.fillNarrative(filler.table("Narrative"), engine::valueText(member(record, "narrative")));
}

}
