/*
 * Holds the table that ties a subcommand's name and help texts to the function that runs it. main
 * walks the same table to print the usage and to dispatch, so an entry added here appears in both.
 */
#include "cli/commands.hpp"

namespace tessaline::cli {

const std::vector<Command>& commands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid, and the string views in it point at literals.
    static const std::vector<Command> table = {
        {"generate",
         "--form KEY --record FILE --out FILE.odt|FILE.pdf [--template FILE.ott] [--settings FILE] [--dentist ID] "
         "[--database CONNECTION]",
         "fill a form's template with a record and write the document (a .pdf through LibreOffice)", runGenerate},
        {"batch",
         "--form recall_letter --csv FILE --out DIR [--record BASE.json] [--settings FILE] [--dentist ID] "
         "[--combined FILE.odt] [--database CONNECTION]",
         "one recall letter per patient of a CSV list, as DIR/<name>.odt (never over an existing file), and with "
         "--combined one document of every letter, each on a new page",
         runBatch},
        {"forms", "", "list the form keys that generate can fill, one per line", runForms},
        {"export-templates", "DIR", "write every built-in template to DIR as KEY.ott", runExportTemplates},
        {"check-template", "--form KEY FILE.ott",
         "list what keeps an office template from filling the form (exit 0 when it can be used)", runCheckTemplate},
    };
    return table;
}

}
