#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"
#include "app/records/practice_settings.hpp"
#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/pdf_conversion.hpp"
#include "cli/record_input.hpp"
#include "forms/dispatch.hpp"

namespace tessaline::cli {

int runGenerate(const std::vector<std::string>& arguments) {
    const Options options = parseOptions(arguments, {"form", "record", "out", "template", "settings", "dentist"});
    if (!options.positional.empty()) throw CommandError("unexpected argument " + options.positional.front());
    const std::string& out = options.require("out");
    const FormRecord input = readRecord(app::pathFromUtf8(options.require("record")), options.find("form"));
    const engine::DocumentIdentity identity = app::documentIdentity(
        loadSettings(options.find("settings")), chosenDentist(options.find("dentist"), input.record));
    const std::string document = forms::generateForm(input.formKey, input.record, identity,
                                                     templateBytes(options.find("template"), input.formKey));
    // The document appears whole or not at all; a failed run leaves an existing file as it was.
    app::writeFileAtomically(app::pathFromUtf8(out), namesPdf(out) ? convertToPdf(document) : document);
    return 0;
}

}
