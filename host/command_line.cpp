/*
 * Turns the arguments into a CommandLine and supplies the texts for help and version. Nothing is
 * printed or ended here; the caller acts on the result.
 */
#include "host/command_line.hpp"

namespace tessaline::host {

// Expects the arguments without the program's name, which would be refused as an unknown option.
// Reading stops at the first argument that settles the action: "--version --bogus" shows the
// version, while "--bogus --version" is refused.
CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::showHelp;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::showVersion;
            return line;
        }
        if (argument == "--automation") {
            // The two switches only set a flag and reading goes on, so they combine with each
            // other and with a later option.
            line.automation = true;
        } else if (argument == "--trace-startup") {
            line.traceStartup = true;
        } else {
            // GTK takes its own options (--display, --gtk-debug…) out of the list first.
            line.action = CommandLine::Action::refuse;
            line.problem = "unknown option " + argument;
            return line;
        }
    }
    return line;
}

std::string helpText() {
    return "usage: tessaline [--help] [--version] [--trace-startup]\n"
           "\n"
           "Opens the Tessaline window: dental office forms filled in, saved as editable\n"
           "OpenDocument text files, printed or saved as PDF.\n"
           "\n"
           "  -h, --help   show this help and end\n"
           "  --version    show the version and end\n"
           "  --trace-startup\n"
           "               print the start-up milestones on stderr, in milliseconds since\n"
           "               the process started\n"
           "\n"
           "The program keeps its settings and patient files in\n"
           "$XDG_DATA_HOME/com.vantorel.tessaline (normally ~/.local/share/com.vantorel.tessaline).\n"
           "tessaline-cli generates documents without a window.\n";
}

// The pieces are joined at compile time, so TESSALINE_VERSION has to be a string literal.
std::string versionText() { return "tessaline " TESSALINE_VERSION "\n"; }

}
