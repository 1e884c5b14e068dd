/*
 * Decides whether an office's own template can stand in for the built-in one. The check runs in
 * stages: the package is read and screened, its contract is compared with the built-in template's,
 * and finally a trial document is made from it. Each stage runs only when the one before found
 * nothing, and requireUsableTemplate turns any findings into an exception.
 */
#include "forms/template_check.hpp"

#include "engine/error.hpp"
#include "engine/template_contract.hpp"
#include "engine/template_package.hpp"
#include "forms/dispatch.hpp"
#include "forms/kit/earlier_labels.hpp"

#include <algorithm>

namespace tessaline::forms {

namespace {

std::string refusalText(std::string_view formKey, const std::vector<std::string>& findings) {
    std::string text = "the office's template for " + std::string(formKey) + " cannot be used:";
    for (const std::string& finding : findings) text += "\n- " + finding;
    return text;
}

bool holds(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool offersBox(const engine::TemplateContract& offered, const std::string& label) {
    return std::any_of(offered.boxes.begin(), offered.boxes.end(),
                       [&](const engine::LabelledBox& box) { return box.label == label; });
}

// A template made from an earlier built-in one serves under its earlier labels, and may lack a box
// the earlier one never had: each such piece counts as offered under today's label.
void acceptEarlierLabels(std::string_view formKey, const engine::TemplateContract& needed,
                         engine::TemplateContract& offered) {
    const auto& earlier = earlierLabels(formKey);
    const auto earlierOf = [&](const std::string& label) { return earlier.find(label); };
    for (const auto& [table, labels] : needed.tableLabels) {
        const auto found = offered.tableLabels.find(table);
        // A missing table is not added here, so the later comparison still sees that it is absent.
        if (found == offered.tableLabels.end()) continue;
        for (const std::string& label : labels)
            if (const auto old = earlierOf(label); old != earlier.end() && old->is_string() &&
                                                   !holds(found->second, label) &&
                                                   holds(found->second, old->get<std::string>()))
                found->second.push_back(label);
    }
    for (const engine::LabelledBox& box : needed.boxes) {
        const auto old = earlierOf(box.label);
        if (old == earlier.end() || offersBox(offered, box.label)) continue;
        // A null entry means the earlier template had no such box, so it is accepted outright;
        // testing that first also keeps get<std::string>() away from null.
        if (old->is_null() || offersBox(offered, old->get<std::string>())) offered.boxes.push_back(box);
    }
}

}

TemplateRefused::TemplateRefused(std::string_view formKey, const std::vector<std::string>& findings)
    : std::runtime_error(refusalText(formKey, findings)), findings_(findings) {}

std::vector<std::string> checkOfficeTemplate(std::string_view formKey, std::string_view builtInBytes,
                                             std::string_view officeBytes) {
    engine::TemplateContract offered;
    // Only the office's bytes are read inside this block. An EngineError from the built-in
    // template further down passes to the caller instead of being reported as the office's
    // mistake.
    try {
        const engine::EntryMap entries = engine::readTemplatePackage(officeBytes);
        // What a template may not carry is listed in full, before what it lacks.
        if (auto findings = engine::templatePackageFindings(entries); !findings.empty()) return findings;
        offered = engine::readTemplateContract(entries);
    } catch (const engine::EngineError& error) {
        return {std::string("it is not a template the program can read: ") + error.what()};
    }
    const engine::TemplateContract needed = engine::readTemplateContract(builtInBytes);
    // Must come before the comparison, which would otherwise list renamed labels as missing.
    acceptEarlierLabels(formKey, needed, offered);
    std::vector<std::string> findings = engine::contractFindings(needed, offered);
    if (!findings.empty()) return findings;
    // A fill may still stumble on what no contract names; an empty record walks every fill's path
    // through the tables it always touches.
    try {
        // The document itself is discarded; what counts is whether making it throws. The handler
        // below takes std::exception, so failures other than EngineError become findings too.
        generateForm(formKey, nlohmann::ordered_json::object(), {}, officeBytes);
    } catch (const std::exception& error) {
        findings.push_back(std::string("a document cannot be made from it: ") + error.what());
    }
    return findings;
}

void requireUsableTemplate(std::string_view formKey, std::string_view builtInBytes, std::string_view officeBytes) {
    const std::vector<std::string> findings = checkOfficeTemplate(formKey, builtInBytes, officeBytes);
    if (!findings.empty()) throw TemplateRefused(formKey, findings);
}

}
