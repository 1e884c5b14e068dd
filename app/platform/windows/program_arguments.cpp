/*
 * Rebuilds the arguments as UTF-8 from the process's wide command line, ignoring the narrow
 * parameters and leaving out the program's own name at index 0.
 */
#include "app/platform/program_arguments.hpp"

#include "app/platform/path_text.hpp"

#include <windows.h>

#include <shellapi.h>

namespace tessaline::app {

std::vector<std::string> programArguments(int, char**) {
    ::SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int index = 1; wide && index < count; ++index) arguments.push_back(utf8FromPath(wide[index]));
    ::LocalFree(wide);
    return arguments;
}

}
