/*
 * Runs a program with its output and errors sent to a log file and waits for it up to a time
 * limit. The parent polls instead of blocking, so one loop notices both the exit and the deadline.
 * A failed fork or wait throws FileError; other outcomes are returned.
 */
#include "app/platform/run_program.hpp"

#include "app/platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace tessaline::app {

namespace {

// Exit status 127 from the child means the program could not be started.
constexpr int kNotStarted = 127;

}

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& log, int timeoutSeconds) {
    // execvp needs a null-terminated array; its pointers borrow from `arguments`, whose first
    // entry names the program.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw FileError(FileError::Kind::failed, "cannot start " + arguments[0] + ": " + std::strerror(errno));
    if (child == 0) {
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Without a log the program still runs, on the parent's own output.
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::setpgid(0, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(kNotStarted);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            // Death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
            const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (exitStatus == kNotStarted) return {ProgramRun::Kind::notFound};
            return {ProgramRun::Kind::exited, exitStatus};
        }
        if (done < 0 && errno != EINTR)
            throw FileError(FileError::Kind::failed, "lost " + arguments[0] + ": " + std::strerror(errno));
        // The negative id kills the child's whole process group, including programs it started;
        // the blocking wait then reaps the child.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            return {ProgramRun::Kind::timedOut};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}
