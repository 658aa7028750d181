/*
 * Reads mirandol-cli's command line in two stages. ParseGlobalOptions takes the leading "--"
 * options up to the first other word; that word becomes the command, and the rest goes to args. An
 * ArgReader then lets the command claim its arguments by name or position, marking each claimed
 * slot in used_ so Finish can reject whatever is left. ParseNumber and ParseDay turn option values
 * into numbers and dates, naming the option in any UsageError.
 */
#include "cli_options.h"

#include <cmath>
#include <cstdlib>

#include "common/date_time.h"

namespace mirandolcli {

namespace {

// Splits "--name=value"; the value is none without "=".
std::pair<std::string, std::optional<std::string>> splitOption(const std::string& arg) {
    // Splits at the first '=': "--a=b=c" gives "--a" and "b=c", and "--a=" gives an empty value
    // rather than none.
    const auto eq = arg.find('=');
    if (eq == std::string::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

}  // namespace

double ParseNumber(const std::string& what, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Refuses empty text, trailing characters, infinity or NaN, and negatives; "1e3" passes as
    // 1000.
    if (text.empty() || *end || !std::isfinite(value) || value < 0)
        throw UsageError(what + ": not a number: " + text);
    return value;
}

Day ParseDay(const std::string& what, const std::string& text) {
    // Called only after the length check, so every index read is inside the text.
    auto digits = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') throw UsageError(what + ": expected YYYY-MM-DD: " + text);
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        throw UsageError(what + ": expected YYYY-MM-DD: " + text);
    const Day d{digits(0, 4), digits(5, 2), digits(8, 2)};
    // Well-formed but impossible days such as 2023-02-30 are refused here.
    if (!common::IsValidDate(d.year, d.month, d.day)) throw UsageError(what + ": no such day: " + text);
    return d;
}

GlobalOptions ParseGlobalOptions(int argc, char** argv) {
    GlobalOptions o;
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // Stops at the first argument not starting with "--"; a bare "--" is still read as an option
    // and refused as unknown.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        auto [name, inlineValue] = splitOption(args[i]);
        // i is captured by reference and advanced when the next argument is taken as a value, so
        // the loop's ++i skips that value.
        auto value = [&, name = name, inlineValue = inlineValue]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
            return args[++i];
        };
        if (name == "--home") {
            o.home = value();
        } else if (name == "--yes" && !inlineValue) {
            o.yes = true;
        } else if (name == "--timeout") {
            o.timeoutSeconds = ParseNumber("--timeout", value());
        } else if (name == "--help" && !inlineValue) {
            o.help = true;
        } else if (name == "--version" && !inlineValue) {
            o.version = true;
        } else {
            throw UsageError("unknown option " + args[i]);
        }
    }
    if (i < args.size()) {
        o.command = args[i];
        o.args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    }
    // --help or --version alone may run without a command.
    if (o.command.empty() && !o.help && !o.version) throw UsageError("no command given");
    return o;
}

ArgReader::ArgReader(std::string command, std::vector<std::string> args)
    : command_(std::move(command)), args_(std::move(args)), used_(args_.size(), false) {}

// Scans every unused argument, so repeated options come back in order. A separate value is the
// next argument, even if it starts with "--".
std::vector<std::string> ArgReader::take(const std::string& name, bool withValue) {
    std::vector<std::string> values;
    for (size_t i = 0; i < args_.size(); ++i) {
        if (used_[i]) continue;
        auto [option, inlineValue] = splitOption(args_[i]);
        if (option != name) continue;
        used_[i] = true;
        if (!withValue) {
            if (inlineValue) throw UsageError(name + " takes no value");
            values.emplace_back();
        } else if (inlineValue) {
            values.push_back(*inlineValue);
        } else {
            if (i + 1 >= args_.size()) throw UsageError(name + " needs a value");
            used_[++i] = true;
            values.push_back(args_[i]);
        }
    }
    return values;
}

std::optional<std::string> ArgReader::Value(const std::string& name) {
    auto values = take(name, true);
    // Every occurrence is consumed before the count is checked, so a repeated option fails at
    // once.
    if (values.size() > 1) throw UsageError(name + " given twice");
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::string ArgReader::Required(const std::string& name) {
    auto value = Value(name);
    if (!value) throw UsageError(command_ + " needs " + name);
    return *value;
}

std::vector<std::string> ArgReader::Values(const std::string& name) {
    return take(name, true);
}

bool ArgReader::Flag(const std::string& name) {
    const auto values = take(name, false);
    if (values.size() > 1) throw UsageError(name + " given twice");
    return !values.empty();
}

std::optional<std::string> ArgReader::Positional() {
    for (size_t i = 0; i < args_.size(); ++i) {
        // Arguments starting with "--" are never positional. A value word that no option has
        // claimed yet would be taken here, so options should be read before Positional.
        if (used_[i] || args_[i].starts_with("--")) continue;
        used_[i] = true;
        return args_[i];
    }
    return std::nullopt;
}

// Reports only the first argument nobody claimed.
void ArgReader::Finish() const {
    for (size_t i = 0; i < args_.size(); ++i)
        if (!used_[i]) throw UsageError(command_ + ": unexpected argument " + args_[i]);
}

}  // namespace mirandolcli
