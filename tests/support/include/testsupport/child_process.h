// A program started for a test (a simulator, a tool), with its standard
// input and output connected to the test. The process is ended when the
// object goes away, so a failing test never leaves a simulator behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts `program` with `args`; `env` entries are added to (or replace
    // entries of) the test's own environment. Standard error goes to
    // `stderrFd` when one is given, else to the test's. Throws
    // std::runtime_error if the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}, int stderrFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads standard output line by line until a line satisfies `match` or
    // the wait runs out; returns that line. Lines read on the way are kept
    // in output().
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout);
    std::optional<std::string> waitForLineStartingWith(const std::string& prefix,
                                                       std::chrono::milliseconds timeout);

    // Reads whatever is available on standard output within `timeout`.
    std::string readAvailable(std::chrono::milliseconds timeout);

    void writeStdin(const std::string& text);
    void closeStdin();

    // Waits for the process to end by itself; returns its exit status, or
    // nullopt if it is still running after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if it does not end within a second.
    int terminate();

    bool running();
    pid_t pid() const { return pid_; }
    const std::vector<std::string>& output() const { return lines_; }

private:
    bool readSome(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::optional<int> exitStatus_;
    std::string pending_;
    std::vector<std::string> lines_;
};

// Runs a program to its end and returns its exit status, standard output
// and standard error.
struct RunResult {
    int status = -1;
    std::string output;
    std::string errors;
};
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {},
                     const std::string& input = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));

// runProgram as if the disk were full: no file the program writes may grow
// beyond `limitBytes` (its writes past that fail with EFBIG).
RunResult runProgramOnFullDisk(const std::string& program, const std::vector<std::string>& args,
                               long limitBytes);

}  // namespace testsupport
