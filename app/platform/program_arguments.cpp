/*
 * Copies the arguments after argv[0]; an argc of 0 or 1 gives none.
 */
#include "app/platform/program_arguments.hpp"

namespace tessaline::app {

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}
