/*
 * Joins arguments into one command line, quoted so that a program using the usual Microsoft C
 * runtime rules splits it back into the same list.
 */
#include "app/platform/run_program.hpp"

namespace tessaline::app {

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        // An empty argument also takes the quoted path, since without "" it would vanish from the
        // line.
        if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (char character : argument) {
            if (character == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows: then each is doubled and the quote escaped.
            line.append(character == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            line += character;
        }
        // Backslashes at the end stand before the closing quote, so they are doubled: one becomes
        // two, and the quote still closes.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

}
