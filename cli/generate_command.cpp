/*
 * Fills one form's template with a record and writes the result as an OpenDocument text or a PDF.
 * The record is read first because it settles the form key by which the template is found and may
 * name the dentist. The opened stores then serve both the settings and the template.
 */
#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/records/practice_settings.hpp"
#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/output_checks.hpp"
#include "cli/pdf_conversion.hpp"
#include "cli/record_input.hpp"
#include "forms/dispatch.hpp"

namespace tessaline::cli {

int runGenerate(const std::vector<std::string>& arguments) {
    const Options options =
        parseOptions(arguments, {"form", "record", "out", "template", "settings", "dentist", "database"});
    if (!options.positional.empty()) throw CommandError("unexpected argument " + options.positional.front());
    const std::string& out = options.require("out");
    std::vector<NamedInput> inputs;
    for (const char* option : {"record", "template", "settings"})
        if (const auto given = options.find(option)) inputs.push_back({option, app::pathFromUtf8(*given)});
    const std::filesystem::path outFile = app::pathFromUtf8(out);
    refuseOverwritingInputs(outFile, "out", inputs);
    // --form may be left out when the record is a patient file that names its own form;
    // input.formKey holds the settled key from here on.
    const FormRecord input = readRecord(app::pathFromUtf8(options.require("record")), options.find("form"));
    const auto stores = openStores(options.find("database"));
    const engine::DocumentIdentity identity = app::documentIdentity(
        loadSettings(options.find("settings"), *stores), chosenDentist(options.find("dentist"), input.record));
    const std::string document = forms::generateForm(input.formKey, input.record, identity,
                                                     templateBytes(options.find("template"), input.formKey, *stores));
    // The document appears whole or not at all; a failed run leaves an existing file as it was.
    app::removeInterruptedWritesOf(outFile);
    // The conversion is an argument, so it finishes before writing starts, and a LibreOffice
    // failure leaves the output untouched. The name alone decides: "letter.PDF" is converted,
    // while other extensions receive the OpenDocument bytes.
    app::writeFileAtomically(outFile, namesPdf(out) ? convertToPdf(document) : document);
    return 0;
}

}
