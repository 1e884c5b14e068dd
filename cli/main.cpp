/*
 * Entry point of the command line: answers help and version requests itself and passes the rest to
 * the command table. Failures end in exit status 1 with a message on stderr.
 */
#include "app/platform/program_arguments.hpp"
#include "cli/commands.hpp"

#include <exception>
#include <iostream>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: tessaline-cli COMMAND [ARGUMENTS]\n"
           "       tessaline-cli --help | --version\n\n"
           "Generates Tessaline's dental office documents without a window.\n\ncommands:\n";
    for (const auto& command : tessaline::cli::commands()) {
        out << "  " << command.name;
        if (!command.usage.empty()) out << " " << command.usage;
        out << "\n      " << command.summary << "\n";
    }
}

}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = tessaline::app::programArguments(argc, argv);
    if (arguments.empty()) {
        // Usage shown for lack of a command goes to stderr with status 1; help that was asked for
        // goes to stdout with status 0.
        printUsage(std::cerr);
        return 1;
    }
    if (arguments.front() == "--help" || arguments.front() == "-h" || arguments.front() == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (arguments.front() == "--version") {
        // TESSALINE_VERSION has to be a string literal, since it is joined to its neighbours at
        // compile time.
        std::cout << "tessaline-cli " TESSALINE_VERSION "\n";
        return 0;
    }
    for (const auto& command : tessaline::cli::commands()) {
        if (command.name != arguments.front()) continue;
        try {
            // The command gets the arguments after its name, so its own list starts at its first
            // option. CommandError is a std::runtime_error and is caught below together with the
            // library's exceptions.
            return command.run({arguments.begin() + 1, arguments.end()});
        } catch (const std::exception& error) {
            std::cerr << "tessaline-cli " << command.name << ": " << error.what() << "\n";
            return 1;
        }
    }
    std::cerr << "tessaline-cli: unknown command " << arguments.front() << "\n";
    printUsage(std::cerr);
    return 1;
}
