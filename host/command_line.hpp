#pragma once

#include <string>
#include <vector>

namespace tessaline::host {

// What the command line asks of the program, read before the display is opened so that
// --help and --version work without one.
struct CommandLine {
    enum class Action { openWindow, showHelp, showVersion, refuse };
    Action action = Action::openWindow;
    // WebKitWebDriver starts the program with "--automation"; a user never needs it.
    bool automation = false;
    // --trace-startup prints the start-up milestones on stderr.
    bool traceStartup = false;
    // Why the arguments were refused.
    std::string problem;
};

CommandLine readCommandLine(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

}
