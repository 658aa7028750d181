// Command lines of the station and its tools, read strictly and answered
// alike: "--help" prints the usage on standard output, "--version" the
// program's name and version, both ending with status 0; an unknown option,
// a missing value or a bad number prints the problem and the usage on
// standard error and ends with status 2.
//
//   int main(int argc, char** argv) {
//       return common::RunTool({"zrtool", kUsage}, argc, argv, [](common::Arguments& args) {
//           while (!args.done()) {
//               const std::string a = args.next();
//               if (a == "--port") port = args.number<int32_t>(a, 0, 500);
//               else ...
//               else args.unknown(a);
//           }
//           ...
//       });
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A command line that cannot be run as given; RunTool answers it with the
// usage text and exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole text as a whole number: an optional sign, then decimal digits or
// "0x" and hexadecimal digits; nothing before or after. nullopt when the text
// is not such a number or lies outside [min, max].
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);
// The whole text as a finite decimal number with "." as the point
// ("12", "-0.5", "1e3"); nullopt otherwise.
std::optional<double> ParseDecimal(std::string_view text);

// ParseInteger, or a UsageError that names `what` and the range.
std::int64_t RequireInteger(std::string_view what, std::string_view text, std::int64_t min,
                            std::int64_t max);
template <class T>
T RequireNumber(std::string_view what, std::string_view text, T min = std::numeric_limits<T>::min(),
                T max = std::numeric_limits<T>::max()) {
    return static_cast<T>(
        RequireInteger(what, text, static_cast<std::int64_t>(min), static_cast<std::int64_t>(max)));
}
// ParseDecimal, or a UsageError naming `what`.
double RequireDecimal(std::string_view what, std::string_view text);

// The arguments after the program name, taken one at a time. "--help", "-h"
// and "--version" taken by next() end the parse: RunTool answers them.
// Values of options (value(), number()) are taken as they stand.
class Arguments {
  public:
    Arguments(int argc, char* const* argv);
    explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}

    bool done() const { return at_ >= args_.size(); }
    // The next argument, not taken; REQUIRES: !done().
    const std::string& peek() const { return args_[at_]; }
    std::string next();
    // The value that follows `option`; UsageError when there is none.
    std::string value(std::string_view option);
    template <class T>
    T number(std::string_view option, T min = std::numeric_limits<T>::min(),
             T max = std::numeric_limits<T>::max()) {
        return RequireNumber<T>(option, value(option), min, max);
    }
    // Every argument not taken yet, each through next().
    std::vector<std::string> rest();

    // UsageError "unknown option ARG" (or "unexpected argument ARG").
    [[noreturn]] static void unknown(std::string_view arg);

  private:
    std::vector<std::string> args_;
    std::size_t at_ = 0;
};

// A request for help or version met by Arguments::next(); RunTool answers it.
struct HelpRequest {};
struct VersionRequest {};

struct ToolInfo {
    std::string name;   // "zrtool"
    std::string usage;  // the whole usage text, "usage: ..." with its final line break
};

// "NAME VERSION" as --version prints it, with the project's version.
std::string VersionLine(std::string_view name);
// The project's version ("1.1.4").
const char* ProjectVersion();

// Runs `body` with the program's arguments and turns requests for help and
// version and usage errors into their answers (see the top of this file).
// Other exceptions pass through.
int RunTool(const ToolInfo& tool, int argc, char* const* argv,
            const std::function<int(Arguments&)>& body);

// The answer to a usage error: "NAME: PROBLEM", then the usage text, on
// standard error; returns kUsageStatus.
inline constexpr int kUsageStatus = 2;
int UsageFailure(const ToolInfo& tool, std::string_view problem);

}  // namespace common
