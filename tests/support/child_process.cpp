/*
 * Starts helper programs for tests with fork and execve, with their standard input and output
 * wired to pipes and, for runProgram, their standard error to an in-memory file. ChildProcess
 * reads output in slices through readSome into pending_; waitForLine cuts complete lines from
 * there into lines_, and readAvailable hands back whatever is left. waitForExit polls waitpid and
 * caches the status that terminate and running rely on. runProgram drives one child to its end
 * under a deadline, and runProgramOnFullDisk wraps it with a lowered file-size limit that the
 * child inherits.
 */
#include "testsupport/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

// The test's own environment, copied into the child's so that `env` only adds or overrides
// entries.
extern char** environ;

namespace testsupport {

using Clock = std::chrono::steady_clock;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, int stderrFd) {
    int in[2], out[2];
    // O_CLOEXEC keeps every pipe end out of the executed program; dup2 below makes descriptors 0
    // and 1 without that flag, so only the duplicates survive execve.
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    // A simulator that dies must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);

    // argv and envp are built before fork, so after fork the child only has to call dup2, setpgid
    // and execve. The pointers stay valid because both string vectors are complete before any
    // data() is taken.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // std::map orders the keys and lets an `env` entry replace an inherited one of the same name.
    for (const auto& [k, v] : env) merged[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : merged) envStrings.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A test that crashes takes its simulators with it (else they would
        // hold its output open and the test runner would wait for them).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever come, so the
        // child ends with 127 at once.
        if (getppid() != parent) _exit(127);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
        // Own process group, so terminate can signal the program together with anything it starts.
        setpgid(0, 0);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // The parent keeps only the write end of stdin and the read end of stdout; closing the other
    // ends lets EOF reach each side.
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
}

ChildProcess::~ChildProcess() {
    terminate();
    if (stdinFd_ >= 0) close(stdinFd_);
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

bool ChildProcess::readSome(std::chrono::milliseconds timeout) {
    if (stdoutFd_ < 0) return false;
    pollfd p{stdoutFd_, POLLIN, 0};
    // A timeout or a poll error both count as "nothing read" without closing the pipe.
    int ready = poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    // EOF or a read error closes stdout for good; stdoutFd_ = -1 is what makes waitForLine and
    // readAvailable stop waiting.
    if (n <= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
        return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
}

std::optional<std::string> ChildProcess::waitForLine(
    const std::function<bool(const std::string&)>& match, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        size_t nl;
        // Every complete line is recorded in lines_, matching or not; a trailing partial line
        // stays in pending_ for the next read.
        while ((nl = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            // A CRLF line ending is cut to the bare text, so "READY\r\n" gives "READY".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending_.erase(0, nl + 1);
            lines_.push_back(line);
            if (match(line)) return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A closed stdout ends the wait early, even with time left.
        if (left.count() <= 0 || stdoutFd_ < 0) return std::nullopt;
        readSome(left);
    }
}

std::optional<std::string> ChildProcess::waitForLineStartingWith(const std::string& prefix,
                                                                 std::chrono::milliseconds timeout) {
    return waitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout);
}

std::string ChildProcess::readAvailable(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Reads in 10 ms slices until one slice brings nothing, stdout closes, or the deadline passes.
    while (Clock::now() < deadline && readSome(std::chrono::milliseconds(10))) {
    }
    // clear() after the move because a moved-from string is left in a valid but unspecified state.
    std::string all = std::move(pending_);
    pending_.clear();
    return all;
}

void ChildProcess::writeStdin(const std::string& text) {
    size_t done = 0;
    // Loops over partial writes. SIGPIPE is ignored, so writing to a child that has gone fails
    // with an error and throws instead of killing the test.
    while (stdinFd_ >= 0 && done < text.size()) {
        ssize_t n = write(stdinFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("write to child failed");
        done += static_cast<size_t>(n);
    }
}

void ChildProcess::closeStdin() {
    if (stdinFd_ >= 0) close(stdinFd_);
    stdinFd_ = -1;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (exitStatus_) return exitStatus_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child killed by a signal reports 128 plus the signal number, for example 128 + 15
            // = 143 after SIGTERM.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitStatus_;
        }
        // On a waitpid error nothing has been cached at this point, so that case also returns
        // nullopt.
        if (r < 0 || Clock::now() >= deadline) return r < 0 ? exitStatus_ : std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A zero timeout makes this a single non-blocking waitpid.
bool ChildProcess::running() { return pid_ > 0 && !waitForExit(std::chrono::milliseconds(0)); }

int ChildProcess::terminate() {
    if (pid_ <= 0) return -1;
    if (!exitStatus_) {
        // Both the group and the pid are signalled, in case the child has not yet run setpgid when
        // this is called.
        kill(-pid_, SIGTERM);
        kill(pid_, SIGTERM);
        if (!waitForExit(std::chrono::seconds(1))) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitForExit(std::chrono::seconds(5));
        }
    }
    // An exit status that is still unknown after SIGKILL and five seconds comes back as -1.
    return exitStatus_.value_or(-1);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& input,
                     std::chrono::milliseconds timeout) {
    // Standard error into a file of its own, read when the program is done.
    const int errors = memfd_create("stderr", MFD_CLOEXEC);
    if (errors < 0) throw std::runtime_error("memfd_create failed");
    struct CloseErrors {
        int fd;
        ~CloseErrors() { close(fd); }
    } closeErrors{errors};
    auto readErrors = [errors] {
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            // pread from offset 0 reads the whole file even though the child's writes have moved
            // the shared file offset to its end.
            const ssize_t n = pread(errors, buffer, sizeof buffer, at);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            at += n;
        }
        return text;
    };
    ChildProcess child(program, args, env, errors);
    if (!input.empty()) child.writeStdin(input);
    child.closeStdin();
    RunResult result;
    const auto deadline = Clock::now() + timeout;
    // stdout is drained while waiting, so a child filling the pipe does not block before it can
    // exit.
    while (Clock::now() < deadline) {
        result.output += child.readAvailable(std::chrono::milliseconds(50));
        if (auto status = child.waitForExit(std::chrono::milliseconds(0))) {
            // One last read after exit picks up output that was still in the pipe.
            result.output += child.readAvailable(std::chrono::milliseconds(50));
            result.status = *status;
            result.errors = readErrors();
            return result;
        }
    }
    // On timeout the value terminate returns is dropped and the status is -1, telling a killed
    // program apart from any exit code.
    child.terminate();
    result.status = -1;
    result.errors = readErrors();
    return result;
}

RunResult runProgramOnFullDisk(const std::string& program, const std::vector<std::string>& args,
                               long limitBytes) {
    // The child inherits the limit and the ignored signal (a write past the
    // limit then fails instead of killing the program).
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(limitBytes);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // The limit is lowered in the test process itself, so it also applies to the test until it is
    // restored. Ignored signals stay ignored across execve.
    setrlimit(RLIMIT_FSIZE, &small);
    RunResult result;
    try {
        result = runProgram(program, args);
    } catch (...) {
        // Limit and handler are restored on both paths, so an exception from runProgram does not
        // leave the test process limited.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    return result;
}

}  // namespace testsupport
