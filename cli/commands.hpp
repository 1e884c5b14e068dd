#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::cli {

// A failure to report on stderr; the command then exits with status 1.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

struct Command {
    std::string_view name;
    std::string_view usage;    // the arguments after the name
    std::string_view summary;  // one line for the help text
    int (*run)(const std::vector<std::string>& arguments);
};

// Every subcommand, in the order the help text lists them.
const std::vector<Command>& commands();

int runGenerate(const std::vector<std::string>& arguments);
int runBatch(const std::vector<std::string>& arguments);
int runForms(const std::vector<std::string>& arguments);
int runExportTemplates(const std::vector<std::string>& arguments);
int runCheckTemplate(const std::vector<std::string>& arguments);

// The form's template built into the program; CommandError("unknown template: " + key) without one.
std::string builtInTemplate(const std::string& formKey);

}
