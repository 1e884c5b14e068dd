// check-template: every built-in template passes its own check; an office template that lost a
// piece the fill looks up is refused, the piece named.
#include "tests/templates/template_files.hpp"

#include "engine/package.hpp"
#include "engine/xml.hpp"
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "forms/template_check.hpp"
#include "templates/builder/template_package.hpp"
#include "templates/builder/zip_writer.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace tessaline::templates::testing {
namespace {

// The template file is named by the layout in the catalogue entry, not by the form key, so the key
// is looked up first. The entry is dereferenced without a check, so formKey must be one the
// catalogue holds.
std::string builtInTemplate(const std::string& formKey) {
    return templateBytes(forms::findCatalogueEntry(formKey)->layout);
}

// The template with its content.xml (or styles.xml) text edited, as an office suite would save it.
std::string edited(const std::string& formKey, const std::function<std::string(std::string)>& edit,
                   std::string_view part = "content.xml") {
    engine::EntryMap entries = engine::readPackage(builtInTemplate(formKey));
    // The edit gets the part's current text and its result takes the place of the old entry. The
    // lookup is dereferenced directly, so `part` has to name an entry the package really holds.
    entries.set(part, edit(*entries.find(part)));
    std::tm stamp{};
    // tm_year counts from 1900, so 124 means 2024, and the zeroed month means January. The day is
    // set because it counts from 1, and a zeroed tm would name no valid day. The stamp does not
    // depend on the clock.
    stamp.tm_year = 124;
    stamp.tm_mday = 1;
    return engine::writeArchive(entries.entries(), stamp);
}

// Returns an edit that owns copies of both strings, so it can outlive the arguments. Only the
// first occurrence is replaced. Text that is not found fails the test, otherwise a case expecting
// no findings could pass without having altered anything.
std::function<std::string(std::string)> replacing(std::string from, std::string to) {
    return [from, to](std::string text) {
        const std::size_t found = text.find(from);
        EXPECT_NE(found, std::string::npos) << from;
        // EXPECT_NE records the failure but carries on, and replace would throw on npos, so the
        // unaltered text is returned instead.
        if (found != std::string::npos) text.replace(found, from.size(), to);
        return text;
    };
}

TEST(CheckTemplate, EveryBuiltInTemplateCanBeUsed) {
    for (const forms::CatalogueEntry& form : forms::formCatalogue()) {
        SCOPED_TRACE(form.key);
        const std::string bytes = builtInTemplate(form.key);
        // The same bytes serve as the built-in reference and as the office's file, so a finding
        // here means that the check asks for something the built-in template itself does not hold.
        EXPECT_EQ(forms::checkOfficeTemplate(form.key, bytes, bytes), std::vector<std::string>{});
    }
}

// One case: the first `from` in the given part of the form's built-in template becomes `to`.
// `findings` is the complete expected list, in order, and an empty list means that the altered
// template must still be accepted.
struct Alteration {
    std::string name;
    std::string formKey;
    std::string part;
    std::string from;
    std::string to;
    std::vector<std::string> findings;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// place of a dump of the struct.
void PrintTo(const Alteration& alteration, std::ostream* out) { *out << alteration.name; }

class CheckTemplateFindings : public ::testing::TestWithParam<Alteration> {};

TEST_P(CheckTemplateFindings, NameWhatWasLostOrAcceptWhatStillFills) {
    const Alteration& alteration = GetParam();
    // Only the office's copy is altered. The check gets the untouched built-in template beside it
    // as the reference.
    const std::string office = edited(alteration.formKey, replacing(alteration.from, alteration.to), alteration.part);
    EXPECT_EQ(forms::checkOfficeTemplate(alteration.formKey, builtInTemplate(alteration.formKey), office),
              alteration.findings);
}

// Each refused case expects exactly one finding, so a lost table must not also bring up the labels
// inside it. The span case shows that a placeholder still counts when markup splits its text, and
// the heading case that wording the fill does not look up may change freely. Content that cannot
// be parsed yields the parser's message alone.
INSTANTIATE_TEST_SUITE_P(
    Alterations, CheckTemplateFindings,
    ::testing::Values(
        Alteration{"table",
                   "crown_pred",
                   "content.xml",
                   R"(table:name="ProcedureCodes")",
                   R"(table:name="Fees")",
                   {"table ProcedureCodes is missing"}},
        Alteration{"label",
                   "crown_pred",
                   "content.xml",
                   ">Date of Birth<",
                   ">Born<",
                   {"the label 'Date of Birth' in table PatientInfo is gone or has no empty cell after it"}},
        Alteration{"checkbox",
                   "crown_pred",
                   "content.xml",
                   R"(form:label="CBCT")",
                   R"(form:label="Cone beam")",
                   {"the box labelled 'CBCT' is gone"}},
        Alteration{"placeholder",
                   "consent_form",
                   "content.xml",
                   "{{PRACTICE_ADDRESS}}",
                   "12 King St",
                   {"the placeholder {{PRACTICE_ADDRESS}} is gone"}},
        Alteration{"footer placeholder",
                   "recall_letter",
                   "styles.xml",
                   "{{PRACTICE_FOOTER}}",
                   "Our office",
                   {"the placeholder {{PRACTICE_FOOTER}} is gone"}},
        Alteration{"picture frame",
                   "implant_pred",
                   "content.xml",
                   R"(draw:name="Logo")",
                   R"(draw:name="Image1")",
                   {"the picture frame 'Logo' is gone"}},
        Alteration{"placeholder cut by a span",
                   "treatment_plan",
                   "content.xml",
                   "{{PRACTICE_ADDRESS}}",
                   R"({{PRACTICE_<text:span text:style-name="T1">ADDRESS}}</text:span>)",
                   {}},
        Alteration{"wording outside the contract",
                   "crown_pred",
                   "content.xml",
                   "CROWN PREDETERMINATION REQUEST",
                   "CROWN — PLEASE REVIEW",
                   {}},
        Alteration{"broken content",
                   "crown_pred",
                   "content.xml",
                   "</office:document-content>",
                   "",
                   {"template part content.xml is not well-formed XML: Extra content at the end of the document "
                    "(line 7)"}}));

// An office's template made from an earlier built-in one (tests/templates/earlier/<form>.xml): it
// passes the check and the fill still writes what it holds, under its earlier labels.
struct EarlierTemplate {
    // Picks both the earlier source file and the current built-in template it is checked against.
    std::string formKey;
    nlohmann::ordered_json record;
    // Labels of the boxes expected to be checked after the fill, worded as in the earlier template
    // and listed in the order they are found there, not in the record's order.
    std::vector<std::string> ticked;
    std::string patientName;
};

void PrintTo(const EarlierTemplate& earlier, std::ostream* out) { *out << earlier.formKey; }

class EarlierTemplates : public ::testing::TestWithParam<EarlierTemplate> {};

TEST_P(EarlierTemplates, PassTheCheckAndStillFill) {
    const EarlierTemplate& earlier = GetParam();
    const std::filesystem::path source =
        std::filesystem::path(TESSALINE_TEMPLATE_SOURCES) / "../tests/templates/earlier" / (earlier.formKey + ".xml");
    // The earlier source goes through the same package builder as the current ones, so the test
    // needs no stored binary template.
    const std::string office = zipPackage(buildTemplatePackage(TESSALINE_TEMPLATE_SOURCES, source));
    EXPECT_EQ(forms::checkOfficeTemplate(earlier.formKey, builtInTemplate(earlier.formKey), office),
              std::vector<std::string>{});

    // The office's bytes are handed to the fill, so the result read back here shows what the
    // earlier template received, not the built-in one.
    const engine::EntryMap document =
        engine::readPackage(forms::generateForm(earlier.formKey, earlier.record, {}, office));
    const engine::XmlDocument content = engine::parseXml(*document.find("content.xml"));
    std::vector<std::string> ticked;
    for (xmlNode* box : engine::xpathAll(content.get(), "//form:checkbox[@form:current-state='checked']"))
        ticked.push_back(engine::attribute(box, "form", "label"));
    EXPECT_EQ(ticked, earlier.ticked);
    // Row 0, cell 1 is the cell after the first label of the grid. at() throws if the table is
    // smaller, which fails the test instead of reading past the end.
    EXPECT_EQ(tableTexts(findTable(content.get(), "PatientInfo")).at(0).at(1), earlier.patientName);
}

// In the first case five attached documents leave three ticks, because two have no box in the
// earlier template. In the second, `secondary` being false is an answer of its own and ticks the
// box "No", while a missing answer would be a different case.
INSTANTIATE_TEST_SUITE_P(
    Earlier, EarlierTemplates,
    ::testing::Values(
        // Boxes the earlier template lacks are skipped; a radiograph or chart ticks its earlier box.
        EarlierTemplate{"cdcp_pred",
                        {{"patient", {{"name", "Ana Lima"}}},
                         {"documents_attached",
                          {"Computer-generated treatment form (this document)", "Dated periapical radiograph",
                           "Complete periodontal chart (6 sites per tooth, within 12 months)",
                           "Intraoral photograph(s)", "Clinical notes / rationale"}}},
                        {"Periapical radiograph", "Intraoral photograph(s)", "Periodontal charting"},
                        "Ana Lima"},
        // The earlier grid named the patient "Client Name"; its secondary coverage still ticks.
        EarlierTemplate{"scaling_pred",
                        {{"patient", {{"name", "Ana Lima"}}},
                         {"insurance", {{"carrier", "Acme Life"}, {"secondary", false}}},
                         {"supporting_documents", {"Periodontal charting"}}},
                        {"No", "Periodontal charting"},
                        "Ana Lima"}));

TEST(CheckTemplate, RefusesWhatIsNoPackage) {
    // Bytes that are no zip archive come back as an ordinary finding that carries the reader's
    // reason, not as an exception.
    const auto findings = forms::checkOfficeTemplate("crown_pred", builtInTemplate("crown_pred"), "not a package");
    EXPECT_EQ(findings, std::vector<std::string>{"it is not a template the program can read: invalid zip data"});
}

TEST(CheckTemplate, RefusalListsEveryFinding) {
    // The inner edit renames the table and the outer one then relabels the box in that result, so
    // two separate pieces are lost at once.
    const std::string office = edited("crown_pred", [](std::string text) {
        return replacing(R"(form:label="CBCT")", R"(form:label="x")")(
            replacing(R"(table:name="Narrative")", R"(table:name="Notes")")(std::move(text)));
    });
    try {
        forms::requireUsableTemplate("crown_pred", builtInTemplate("crown_pred"), office);
        // Reached only if the call returned normally. ADD_FAILURE does not throw, so the handler
        // below cannot swallow it.
        ADD_FAILURE() << "the template was not refused";
    } catch (const forms::TemplateRefused& refused) {
        // The message is compared whole: one heading line, then "- " before each finding, with no
        // line break at the end.
        EXPECT_EQ(std::string(refused.what()),
                  "the office's template for crown_pred cannot be used:\n- table Narrative is missing\n"
                  "- the box labelled 'CBCT' is gone");
    }
}

}
}
