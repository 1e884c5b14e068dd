/*
 * Prints the catalogue's form keys on stdout in the catalogue's order, after refusing options and
 * positional arguments alike.
 */
#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "forms/catalogue.hpp"

#include <iostream>

namespace tessaline::cli {

int runForms(const std::vector<std::string>& arguments) {
    const Options options = parseOptions(arguments, {});
    if (!options.positional.empty()) throw CommandError("unexpected argument " + options.positional.front());
    for (const std::string& key : forms::formKeys()) std::cout << key << "\n";
    return 0;
}

}
