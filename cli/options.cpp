/*
 * Sorts command-line arguments into named values and positional ones. parseOptions checks names
 * against the list its caller allows; commands then use find for what is optional and require for
 * what is not.
 */
#include "cli/options.hpp"

#include "cli/commands.hpp"

#include <algorithm>

namespace tessaline::cli {

std::optional<std::string> Options::find(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// The reference points into the values map, so the Options object must outlive it. An option given
// as "--out=" counts as present, with an empty value.
const std::string& Options::require(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) throw CommandError("missing --" + name);
    return found->second;
}

Options parseOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& allowed) {
    Options options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Arguments of fewer than three characters, such as "-", "--" or "-h", are positional.
        if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) {
            options.positional.push_back(argument);
            continue;
        }
        // The first equals sign splits: "--out=a=b.odt" gives the name "out" and the value
        // "a=b.odt".
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            throw CommandError("unknown option --" + name);
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else {
            if (index + 1 >= arguments.size()) throw CommandError("--" + name + " needs a value");
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps the loop from reading it again.
            value = arguments[++index];
        }
        if (!options.values.emplace(name, value).second) throw CommandError("--" + name + " given twice");
    }
    return options;
}

}
