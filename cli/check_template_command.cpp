/*
 * Compares an office template with the built-in template of a form and prints what stands in the
 * way of using it. It also supplies builtInTemplate, the lookup through which other commands get a
 * form's built-in template.
 */
#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/resources.hpp"
#include "app/stores/office_templates.hpp"
#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "forms/template_check.hpp"

#include <iostream>

namespace tessaline::cli {

std::string builtInTemplate(const std::string& formKey) {
    std::optional<app::Resource> resource = app::findResource("/templates/" + formKey + ".ott");
    if (!resource) throw CommandError("unknown template: " + formKey);
    return std::move(resource->bytes);
}

// Lists on stdout what keeps the template from serving the form; exit status 0 when nothing does.
int runCheckTemplate(const std::vector<std::string>& arguments) {
    const Options options = parseOptions(arguments, {"form"});
    if (options.positional.size() != 1) throw CommandError("name one template file to check");
    const std::string& formKey = options.require("form");
    const std::string& file = options.positional.front();
    // An unknown form key ends in builtInTemplate's CommandError. Status 1 therefore means either
    // findings, listed on stdout, or a failure, which main prints on stderr. The file is read with
    // maxTemplateBytes as its limit.
    const std::vector<std::string> findings = forms::checkOfficeTemplate(
        formKey, builtInTemplate(formKey), app::readFileBytes(app::pathFromUtf8(file), app::maxTemplateBytes));
    if (findings.empty()) {
        std::cout << file << " can be used for " << formKey << "\n";
        return 0;
    }
    std::cout << file << " cannot be used for " << formKey << ":\n";
    for (const std::string& finding : findings) std::cout << "- " << finding << "\n";
    return 1;
}

}
