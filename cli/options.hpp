#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::cli {

// "--name value" and "--name=value" options plus positional arguments.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;

    std::optional<std::string> find(const std::string& name) const;
    // Throws CommandError("missing --name") when absent.
    const std::string& require(const std::string& name) const;
};

// Accepts only the named options (without their dashes), each at most once.
Options parseOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& allowed);

}
