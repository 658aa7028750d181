// Strict numbers and the common answers of every program's command line.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "common/command_line.h"

namespace {

// Only a whole text counts, with no blanks around it. Leading zeros stay decimal, a 0x prefix may
// follow the sign, and an out-of-range value gives nullopt.
TEST(CommandLine, IntegersAreWholeTextsInRange) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},       {"42", 42},  {"-7", -7},    {"+7", 7},   {"0x1F", 31},
        {"-0x10", -16}, {"010", 10},  // decimal, never octal
        {"", {}},       {"abc", {}}, {"12abc", {}}, {" 12", {}}, {"12 ", {}},
        {"0x", {}},     {"--1", {}}, {"+-1", {}},   {"1.5", {}}, {"99999999999999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::ParseInteger(c.text, INT64_MIN, INT64_MAX), c.value) << c.text;
    // The most negative 64-bit value must parse exactly.
    EXPECT_EQ(common::ParseInteger("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
    // The bounds are inclusive, so 65536 is past a maximum of 65535.
    EXPECT_FALSE(common::ParseInteger("65536", 0, 65535));
    EXPECT_FALSE(common::ParseInteger("-1", 0, 65535));
    EXPECT_EQ(common::RequireNumber<std::int32_t>("--port", "2147483647"), 2147483647);
    // RequireNumber throws UsageError where ParseInteger would give nullopt.
    EXPECT_THROW(common::RequireNumber<std::int32_t>("--port", "2147483648"), common::UsageError);
}

TEST(CommandLine, DecimalsAreFiniteWholeTexts) {
    EXPECT_EQ(common::ParseDecimal("12.5"), 12.5);
    EXPECT_EQ(common::ParseDecimal("-0.25"), -0.25);
    // "1e999" overflows to infinity and is refused like "inf".
    for (const char* bad : {"", "x", "1,5", "1.5x", "inf", "nan", " 1", "1e999"})
        EXPECT_FALSE(common::ParseDecimal(bad)) << bad;
}

// Runs RunTool over `args` with standard output and error captured.
struct ToolRun {
    int status;
    std::string out, err;
};
// args is taken by value so the strings that argv points into outlive the call. "tool" fills
// argv[0].
ToolRun runTool(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("tool")};
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    // Both streams are redirected into string streams and restored after RunTool returns.
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int status =
        common::RunTool({"tool", "usage: tool [--count N] NAME\n"}, static_cast<int>(argv.size()),
                        argv.data(), [](common::Arguments& a) {
                            std::string name;
                            while (!a.done()) {
                                const std::string arg = a.next();
                                if (arg == "--count") {
                                    // Takes the next argument as the value of --count and requires
                                    // it to be from 1 to 9.
                                    const int count = a.number<int>(arg, 1, 9);
                                    std::cout << "count " << count << "\n";
                                } else if (!arg.starts_with("-") && name.empty())
                                    name = arg;
                                else
                                    a.unknown(arg);
                            }
                            if (name.empty()) throw common::UsageError("no name given");
                            std::cout << "name " << name << "\n";
                            return 0;
                        });
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
    const std::string usage = "usage: tool [--count N] NAME\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--count", "3", "x"}, 0, "count 3\nname x\n", ""},
        {{"--help"}, 0, usage, ""},
        {{"x", "-h"}, 0, usage, ""},
        {{"--version"}, 0, std::string("tool ") + common::ProjectVersion() + "\n", ""},
        {{"--frobnicate"}, 2, "", "tool: unknown option --frobnicate\n" + usage},
        {{"x", "y"}, 2, "", "tool: unexpected argument y\n" + usage},
        {{"--count"}, 2, "", "tool: --count needs a value\n" + usage},
        {{"--count", "abc", "x"},
         2,
         "",
         "tool: --count: expected a whole number from 1 to 9, not 'abc'\n" + usage},
        {{"--count", "10", "x"},
         2,
         "",
         "tool: --count: expected a whole number from 1 to 9, not '10'\n" + usage},
        {{}, 2, "", "tool: no name given\n" + usage},
    };
    for (const auto& c : cases) {
        const ToolRun r = runTool(c.args);
        // The first argument labels a failing case.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(r.out, c.out) << what;
        EXPECT_EQ(r.err, c.err) << what;
    }
}

}  // namespace
