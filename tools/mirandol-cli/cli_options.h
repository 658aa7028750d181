// mirandol-cli's command line: the options before the command, and a reader
// for each command's own arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirandolcli {

// A command line that cannot be run: exit status 2 and the usage text.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct GlobalOptions {
    std::optional<std::filesystem::path> home;  // --home
    bool yes = false;                           // --yes: questions are answered Yes
    double timeoutSeconds = 30;                 // --timeout: card waits end after this
    bool help = false, version = false;
    std::string command;
    std::vector<std::string> args;  // the command's own arguments
};

// Throws UsageError for an unknown option, a missing value or no command
// (unless --help or --version is given).
GlobalOptions ParseGlobalOptions(int argc, char** argv);

// The arguments of one command. Options are "--name VALUE" or "--name=VALUE";
// everything not taken by the command is a usage error at Finish().
class ArgReader {
  public:
    ArgReader(std::string command, std::vector<std::string> args);

    // The value of a single option; UsageError when given twice or without value.
    std::optional<std::string> Value(const std::string& name);
    std::string Required(const std::string& name);
    // Every value of a repeatable option, in order.
    std::vector<std::string> Values(const std::string& name);
    bool Flag(const std::string& name);
    // The next argument that is not an option.
    std::optional<std::string> Positional();
    // UsageError naming the first argument nobody took.
    void Finish() const;

    const std::string& command() const { return command_; }

  private:
    std::vector<std::string> take(const std::string& name, bool withValue);

    std::string command_;
    std::vector<std::string> args_;
    std::vector<bool> used_;
};

// Whole number or decimal from text; UsageError naming `what` otherwise.
double ParseNumber(const std::string& what, const std::string& text);
// "YYYY-MM-DD" as year, month, day; UsageError otherwise.
struct Day {
    int year, month, day;
};
Day ParseDay(const std::string& what, const std::string& text);

}  // namespace mirandolcli
