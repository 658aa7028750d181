// Strict reading of command lines, and the common answers to them.
#include "common/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace common {

// Accepts an optional sign, then an optional "0x" that switches to base 16, then only digits of
// that base: "-0x10" gives -16. A bare "0x" is too short for the prefix, so it is read in base 10
// and fails on the "x".
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars would take a second sign; only digits may follow here.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be consumed ("12abc" fails); a magnitude beyond 64 bits fails as out of
    // range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // A negative number may reach 2^63, so the smallest int64 is accepted; 0 - magnitude is taken
    // in unsigned arithmetic and converted, so 2^63 comes out as -9223372036854775808.
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
    if (magnitude > (negative ? kMaxMagnitude : kMaxMagnitude - 1)) return std::nullopt;
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    // Both bounds are inclusive.
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
    // from_chars takes a '-' but not a '+', so one leading '+' is dropped here and a second one is
    // refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "inf" and "nan" parse, but only finite numbers are accepted.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int64_t RequireInteger(std::string_view what, std::string_view text, std::int64_t min,
                            std::int64_t max) {
    // The UsageError names the bounds and the rejected text; RunTool turns it into the usage
    // message.
    if (auto value = ParseInteger(text, min, max)) return *value;
    throw UsageError(std::string(what) + ": expected a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not '" + std::string(text) + "'");
}

double RequireDecimal(std::string_view what, std::string_view text) {
    if (auto value = ParseDecimal(text)) return *value;
    throw UsageError(std::string(what) + ": expected a number, not '" + std::string(text) + "'");
}

Arguments::Arguments(int argc, char* const* argv) {
    // argv[0], the program's name, is skipped.
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

std::string Arguments::next() {
    // at() throws std::out_of_range past the end, so callers check done() first. Only next()
    // recognises help and version, so an option's value read through value() may be "--help" as
    // plain text.
    std::string arg = args_.at(at_++);
    if (arg == "--help" || arg == "-h") throw HelpRequest{};
    if (arg == "--version") throw VersionRequest{};
    return arg;
}

std::string Arguments::value(std::string_view option) {
    if (done()) throw UsageError(std::string(option) + " needs a value");
    return args_[at_++];
}

std::vector<std::string> Arguments::rest() {
    std::vector<std::string> left;
    while (!done()) left.push_back(next());
    return left;
}

void Arguments::unknown(std::string_view arg) {
    // A lone "-" counts as an argument, not an option.
    if (arg.size() > 1 && arg.front() == '-')
        throw UsageError("unknown option " + std::string(arg));
    throw UsageError("unexpected argument " + std::string(arg));
}

const char* ProjectVersion() {
    return MIRANDOL_VERSION;
}

std::string VersionLine(std::string_view name) {
    return std::string(name) + " " + ProjectVersion();
}

int UsageFailure(const ToolInfo& tool, std::string_view problem) {
    std::cerr << tool.name << ": " << problem << "\n" << tool.usage << std::flush;
    return kUsageStatus;
}

// Help and version go to standard output with status 0; a UsageError goes to standard error with
// the usage text and kUsageStatus. Any other exception passes through to the caller.
int RunTool(const ToolInfo& tool, int argc, char* const* argv,
            const std::function<int(Arguments&)>& body) {
    Arguments args(argc, argv);
    try {
        return body(args);
    } catch (const HelpRequest&) {
        std::cout << tool.usage << std::flush;
        return 0;
    } catch (const VersionRequest&) {
        std::cout << VersionLine(tool.name) << std::endl;
        return 0;
    } catch (const UsageError& e) {
        return UsageFailure(tool, e.what());
    }
}

}  // namespace common
