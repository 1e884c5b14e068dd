// The implant predetermination: its phases and options agree with the template, and its fill
// writes the record's sites, timeline, chart, choices and summary into the implant template.
#include "forms/implant_pred.hpp"

#include "engine/error.hpp"
#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;
using Texts = std::vector<std::string>;

// Unpacks a fresh copy for each call, so a test may change or damage its document without
// affecting the others.
engine::XmlDocument implantTemplate() { return testing::packageContent(testing::shippedTemplate("implant_pred")); }

// Runs the implant fill directly on the template's content, without the dispatcher or an identity.
// The filler works on the document through a raw pointer, so content must outlive it, and the
// changes are visible in the document that is returned.
engine::XmlDocument filledImplant(const Json& record) {
    engine::XmlDocument content = implantTemplate();
    // Passes the null on, so the calling test can report the missing template itself instead of
    // failing inside the filler.
    if (!content) return content;
    engine::TemplateFiller filler(content.get());
    implant_pred::fillImplant(filler, record);
    return content;
}

// Ties the catalogue to the template in both directions that matter to the fill: choices are
// matched to boxes by label, and phases to rows by position.
TEST(ImplantCatalogue, EveryOptionHasABoxOfItsLabelAndEveryPhaseARow) {
    engine::XmlDocument content = implantTemplate();
    ASSERT_NE(content.get(), nullptr) << "the implant template is not built";
    // A multiset, because the number of boxes with the same label is what the checks below
    // compare.
    std::multiset<std::string> labels;
    for (xmlNode* box : engine::xpathAll(content.get(), "//form:checkbox"))
        labels.insert(engine::attribute(box, "form", "label"));
    const Json& catalogue = implant_pred::catalogue();
    // Each of these options must have exactly one box. None would leave a choice with nowhere to
    // go, and two would make the label ambiguous.
    for (const char* list : {"case_type", "surgical_approach", "loading_protocol", "cbct_findings",
                             "adjunctive_procedures", "supporting_documents", "arch"})
        for (const Json& option : catalogue[list])
            EXPECT_EQ(labels.count(option.get<std::string>()), 1u) << list << ": " << option;
    // Status labels repeat, once for each of thirteen phases, so a label alone cannot identify a
    // status box and the phase has to be known as well.
    for (const Json& status : catalogue["phase_status"]) EXPECT_EQ(labels.count(status.get<std::string>()), 13u);

    const Rows timeline = testing::tableTexts(content.get(), "TreatmentTimeline");
    // Fatal, since the loop below indexes the rows by phase. The extra row is the header.
    ASSERT_EQ(timeline.size(), catalogue["phases"].size() + 1);
    for (std::size_t index = 0; index < catalogue["phases"].size(); ++index) {
        // Phase index 0 belongs to table row 1, after the header. Cells 1, 2 and 4 hold the fixed
        // text; cells 3 and 5 are the planned and actual dates, which the fill writes.
        const Json& phase = catalogue["phases"][index];
        EXPECT_EQ(timeline[index + 1][1], std::to_string(phase["number"].get<int>()));
        EXPECT_EQ(timeline[index + 1][2], phase["procedure"]);
        EXPECT_EQ(timeline[index + 1][4], phase["duration"]);
    }
}

Rows sites(xmlDoc* document) { return testing::tableTexts(document, "ImplantSites"); }
// Returns box names and not labels, because the status labels occur many times and only the names
// tell which phase was ticked.
Rows ticked(xmlDoc* document) { return {testing::tickedNames(document)}; }
// The phase number serves directly as the row index, since row 0 is the header and the phases
// follow in order. The result is cells 1 to 5: number, procedure, planned date, duration and
// actual date. The row must have at least six cells for the range to be valid.
Rows timelineRow(std::size_t phase, xmlDoc* document) {
    const Rows rows = testing::tableTexts(document, "TreatmentTimeline");
    return {Texts(rows.at(phase).begin() + 1, rows.at(phase).begin() + 6)};
}
// Fixes the phase so that the function fits ImplantCase::read, which takes only the document.
Rows phaseFive(xmlDoc* document) { return timelineRow(5, document); }
Rows chartMarks(xmlDoc* document) { return testing::chartMarks(document); }
// The first two rows of CaseDetails without the Arch boxes' cell.
Rows caseValues(xmlDoc* document) {
    // The table is cut to two rows, and the first of these to its first label and value, leaving
    // just the cells that the case fills with text.
    Rows rows = testing::tableTexts(document, "CaseDetails");
    rows.resize(2);
    rows[0].resize(2);
    return rows;
}

// The header row is expected in every sites case, including those without sites, where it must be
// the only row left.
const Texts SITE_HEADER = {"Tooth / Site", "Diameter (mm)",        "Length (mm)", "Ridge W (mm)",
                           "Ridge H (mm)", "Bone Quality (D1–D4)", "Notes"};

// Works like a table row for the suite: read extracts one aspect of the filled template and
// expected must equal it completely, so an additional ticked box fails a case as surely as a
// missing one.
struct ImplantCase {
    // Used as the test name suffix, so it must be unique and limited to letters, digits and
    // underscores.
    std::string name;
    Json record;
    std::function<Rows(xmlDoc*)> read;
    Rows expected;
};

// Gives failure messages the case name in place of a byte dump.
std::ostream& operator<<(std::ostream& out, const ImplantCase& implantCase) { return out << implantCase.name; }

class ImplantFill : public ::testing::TestWithParam<ImplantCase> {};

// The parameterised runs are listed under the prefix Cases/, which keeps them apart from the plain
// ImplantFill tests further down.
TEST_P(ImplantFill, WritesTheRecord) {
    engine::XmlDocument content = filledImplant(GetParam().record);
    ASSERT_NE(content.get(), nullptr) << "the implant template is not built";
    EXPECT_EQ(GetParam().read(content.get()), GetParam().expected);
}

const Json SECONDARY_NO = {{"insurance", {{"secondary", false}}}};

// A phase is filled only when applicable is the boolean true: false and the text "true" are both
// ignored, and so is phase 99, which has no row. Phase 5 ticks cb91 to apply and cb93 for "In
// progress"; phase 13 ticks cb123 and cb126 for "complete" in lower case. Planned sites do not
// touch the chart, only missing teeth do, given as text or numbers. Fees add up without units:
// 2350 + 1300 gives $3,650.00 even though the second row has 2 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImplantFill,
    ::testing::Values(
        // cb1 "No" stays ticked for every record without secondary coverage; cb21 and cb32 sit under 46 and 36.
        ImplantCase{"MissingTeethTickTheBoxesUnderThemOnly",
                    {{"missing_teeth", {"36", "46"}}},
                    ticked,
                    {{"cb1", "cb21", "cb32"}}},
        ImplantCase{
            "MissingTeethAsNumbersTickTheSameBoxes", {{"missing_teeth", {36, 46}}}, ticked, {{"cb1", "cb21", "cb32"}}},
        ImplantCase{"PlannedSitesStayOffTheChart",
                    {{"implant_sites", {{{"tooth", "36"}}, {{"tooth", "46"}}}}},
                    ticked,
                    {{"cb1"}}},
        ImplantCase{"NoMarkTextIsWrittenOnTheChart", {{"missing_teeth", {"36"}}}, chartMarks, {}},
        ImplantCase{
            "TwoSitesMakeTwoRowsWithEmptyMissingValues",
            {{"implant_sites",
              {{{"tooth", "36"}, {"diameter", 4.1}, {"length", 10}, {"bone_quality", "D2"}, {"notes", nullptr}},
               {{"tooth", "46"}, {"ridge_w", 7.5}, {"ridge_h", 11}, {"notes", "Near canal"}}}}},
            sites,
            {SITE_HEADER, {"36", "4.1", "10", "", "", "D2", ""}, {"46", "", "", "7.5", "11", "", "Near canal"}}},
        ImplantCase{"NoSitesLeaveTheHeaderOnly", {{"implant_sites", Json::array()}}, sites, {SITE_HEADER}},
        ImplantCase{"MissingSitesLeaveTheHeaderOnly", Json::object(), sites, {SITE_HEADER}},
        ImplantCase{
            "ApplicablePhaseTicksApplyAndItsStatusAndWritesTheDate",
            {{"timeline", {{"5", {{"applicable", true}, {"planned_date", "2025-01-15"}, {"status", "In progress"}}}}}},
            ticked,
            {{"cb1", "cb91", "cb93"}}},
        ImplantCase{"ApplicablePhaseDates",
                    {{"timeline",
                      {{"5",
                        {{"applicable", true},
                         {"planned_date", "2025-01-15"},
                         {"actual_date", "2025-02-01"},
                         {"status", "In progress"}}}}}},
                    phaseFive,
                    {{"5", "Implant placement surgery", "January 15, 2025", "1–2 hours", "February 1, 2025"}}},
        ImplantCase{"StatusMatchesIgnoringCase",
                    {{"timeline", {{"13", {{"applicable", true}, {"status", "complete"}}}}}},
                    ticked,
                    {{"cb1", "cb123", "cb126"}}},
        ImplantCase{"PhaseNotApplicableIsLeftAlone",
                    {{"timeline",
                      {{"5", {{"applicable", false}, {"planned_date", "2025-01-15"}, {"status", "Planned"}}},
                       {"6", {{"applicable", "true"}, {"status", "Planned"}}},
                       {"99", {{"applicable", true}, {"status", "Planned"}}}}}},
                    ticked,
                    {{"cb1"}}},
        ImplantCase{"PhaseWithoutDatesKeepsItsEmptyCells",
                    {{"timeline", {{"5", {{"applicable", true}, {"planned_date", nullptr}}}}}},
                    phaseFive,
                    {{"5", "Implant placement surgery", "", "1–2 hours", ""}}},
        ImplantCase{"CaseTypeArchAndSecondaryCoverage",
                    {{"case_type", "Other"}, {"arch", "Both"}, {"insurance", {{"secondary", true}}}},
                    ticked,
                    {{"cb2", "cb40", "cb43"}}},
        ImplantCase{"ChoicesAndDocumentsByLabel",
                    {{"surgical_approach", {"Flapless"}},
                     {"loading_protocol", "Early loading"},
                     {"cbct_findings", {"Mental foramen proximity"}},
                     {"adjunctive_procedures", {"Alveoloplasty"}},
                     {"supporting_documents", {"Surgical guide plan", "Other supporting doc"}}},
                    ticked,
                    {{"cb1", "cb45", "cb51", "cb56", "cb72", "cb134", "cb135"}}},
        ImplantCase{"CaseDetailsWithTheDurationTrimmed",
                    {{"number_of_implants", 2},
                     {"implant_system", "Straumann BLT"},
                     {"edentulous_duration", "  Since 2023 \n"}},
                    caseValues,
                    {{"Number of Implants", "2"},
                     {"Implant System / Brand", "Straumann BLT", "Edentulous Duration", "Since 2023"}}},
        ImplantCase{"TimelineSummaryWithLongDates",
                    {{"case_timeline",
                      {{"start_date", "2025-01-06"},
                       {"estimated_completion", nullptr},
                       {"total_duration", "8 months"},
                       {"number_of_visits", 6}}}},
                    [](xmlDoc* document) { return testing::tableTexts(document, "TimelineSummary"); },
                    {{"Treatment Start Date", "January 6, 2025", "Estimated Completion", ""},
                     {"Total Case Duration", "8 months", "Number of Visits", "6"}}},
        ImplantCase{"FeesWithTheirTotals",
                    {{"fees",
                      {{{"tooth", "36"}, {"code", "79701"}, {"description", "Implant"}, {"fee", 2350}, {"units", 1}},
                       {{"tooth", ""}, {"code", "66211"}, {"fee", 1300}, {"lab_fee", 470.5}, {"units", 2}}}}},
                    [](xmlDoc* document) { return testing::tableTexts(document, "ProcedureCodes"); },
                    {{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                     {"36", "79701", "Implant", "$2,350.00", "", "1"},
                     {"", "66211", "", "$1,300.00", "$470.50", "2"},
                     {"TOTAL ESTIMATED FEE", "$3,650.00", "$470.50", ""}}}),
    [](const auto& info) { return info.param.name; });

TEST(ImplantFill, WritesTheNarrativeAndTheDentistNumbers) {
    engine::XmlDocument content = implantTemplate();
    ASSERT_NE(content.get(), nullptr) << "the implant template is not built";
    // Built by hand here because filledImplant passes no provider numbers. The first of the three
    // is the one checked below.
    engine::TemplateFiller filler(content.get(), {"123456789", "54321", "042A"});
    implant_pred::fillImplant(filler, {{"narrative", "Span at 36.\n\nTwo implants."}});
    // The blank line in the narrative must produce two paragraphs, not one with a gap.
    EXPECT_EQ(testing::narrativeParagraphs(content.get()), Texts({"Span at 36.", "Two implants."}));
    EXPECT_EQ(testing::tableTexts(content.get(), "ProviderInfo")[0][3], "123456789");
}

// A record with a site needs a row in the template to copy. When there is none, the fill must
// throw and not silently drop the site.
TEST(ImplantFill, RefusesATemplateWithoutASiteRowToCopy) {
    engine::XmlDocument content = implantTemplate();
    ASSERT_NE(content.get(), nullptr) << "the implant template is not built";
    // The rows are collected once before the loop, so removing them does not disturb the
    // iteration. The header is never removed and therefore stays the first match each time it is
    // looked up.
    for (xmlNode* row : engine::xpathAll(content.get(), "//table:table[@table:name='ImplantSites']/table:table-row"))
        if (row != engine::xpathFirst(content.get(), "//table:table[@table:name='ImplantSites']/table:table-row")) {
            // The row has to be unlinked before it is freed, because xmlFreeNode does not detach
            // it and the table would keep pointers to released memory.
            xmlUnlinkNode(row);
            xmlFreeNode(row);
        }
    engine::TemplateFiller filler(content.get());
    // The record must contain a site, since an empty list needs no row to copy and would not
    // exercise the refusal.
    EXPECT_THROW(implant_pred::fillImplant(filler, {{"implant_sites", {{{"tooth", "36"}}}}}), engine::EngineError);
}

// The other tests call fillImplant directly, so this one checks the link from the form key to that
// function. Comparing pointers proves it is the same fill.
TEST(ImplantFill, IsDispatchedUnderItsKeyWithTheRecordAsEngineData) {
    EXPECT_EQ(findFill("implant_pred"), &implant_pred::fillImplant);
    const Json record = {{"timeline", {{"5", {{"applicable", true}}}}}};
    // The implant record reaches its fill unchanged, unlike the extraction record, whose counts
    // and narrative are derived first. The keys used in the cases above are therefore those of the
    // record itself.
    EXPECT_EQ(toEngineData("implant_pred", record), record);
}

}
}
