#pragma once

#include <string>
#include <vector>

namespace tessaline::app {

// The program's arguments after its name, as UTF-8 text. On Windows they are read from the wide
// command line (main's argv holds them in the code page, where "Amélie" may not fit), and the
// console is set to show the UTF-8 the program prints.
std::vector<std::string> programArguments(int argc, char** argv);

}
