#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaline::app {

struct ProgramRun {
    enum class Kind { exited, notFound, timedOut };
    Kind kind = Kind::exited;
    int status = 0;  // the exit status once exited
};

// Runs `arguments[0]`, looked up on PATH, with its output and errors written to `log`, and waits at
// most `timeoutSeconds` for it (and what it started) before ending it. The arguments reach the
// program as they are: they never pass through a shell. Throws FileError when it cannot be run.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& log, int timeoutSeconds);

// The command line a Windows program splits back into `arguments` by the C runtime's rules:
// arguments with blanks or quotes are quoted, backslashes doubled only before a quote.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

}
