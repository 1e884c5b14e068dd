#include "forms/template_check.hpp"

#include "engine/error.hpp"
#include "engine/template_contract.hpp"
#include "engine/template_package.hpp"
#include "forms/dispatch.hpp"

namespace tessaline::forms {

namespace {

std::string refusalText(std::string_view formKey, const std::vector<std::string>& findings) {
    std::string text = "the office's template for " + std::string(formKey) + " cannot be used:";
    for (const std::string& finding : findings) text += "\n- " + finding;
    return text;
}

}

TemplateRefused::TemplateRefused(std::string_view formKey, const std::vector<std::string>& findings)
    : std::runtime_error(refusalText(formKey, findings)), findings_(findings) {}

std::vector<std::string> checkOfficeTemplate(std::string_view formKey, std::string_view builtInBytes,
                                             std::string_view officeBytes) {
    engine::TemplateContract offered;
    try {
        const engine::EntryMap entries = engine::readTemplatePackage(officeBytes);
        // What a template may not carry is listed in full, before what it lacks.
        if (auto findings = engine::templatePackageFindings(entries); !findings.empty()) return findings;
        offered = engine::readTemplateContract(entries);
    } catch (const engine::EngineError& error) {
        return {std::string("it is not a template the program can read: ") + error.what()};
    }
    std::vector<std::string> findings = engine::contractFindings(engine::readTemplateContract(builtInBytes), offered);
    if (!findings.empty()) return findings;
    // A fill may still stumble on what no contract names; an empty record walks every fill's path
    // through the tables it always touches.
    try {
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
