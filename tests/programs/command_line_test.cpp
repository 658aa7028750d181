// Every program answers its command line alike: --help and --version on
// standard output with status 0; an unknown option or a bad number names
// the problem and shows the usage on standard error with status 2
// (quillet-cli: 1, its "not ok", which scripts of that tool rely on).
#include <gtest/gtest.h>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

struct Program {
    const char* name;
    std::vector<std::string> badNumber;  // arguments with a number that is none
    const char* badNumberMessage;
    int usageStatus = 2;
};

const Program kPrograms[] = {
    {"mirandol", {}, nullptr},
    {"mirandol-cli", {"--timeout", "abc", "status"}, "--timeout: not a number: abc"},
    {"zrtool",
     {"--port", "abc", "version"},
     "--port: expected a whole number from 0 to 4294967295, not 'abc'"},
    {"tdf-compile", {}, nullptr},
    {"ted-compile", {}, nullptr},
    {"quillet-cli",
     {"--port", "12x"},
     "--port: expected a whole number from 1 to 65535, not '12x'",
     1},
    {"device-sim", {"--tcp", "-1"}, "--tcp: expected a whole number from 0 to 65535, not '-1'"},
    {"server-sim",
     {"--http-port", "abc"},
     "--http-port: expected a whole number from 0 to 65535, not 'abc'"},
    {"ticket-render",
     {"x.TED", "--mask", "1.5"},
     "--mask: expected a whole number from 0 to 1000000, not '1.5'"},
};

testsupport::RunResult run(const char* program, const std::vector<std::string>& args) {
    return testsupport::runProgram(testsupport::binPath(program).string(), args, {}, {},
                                   std::chrono::seconds(30));
}

TEST(ProgramCommandLine, HelpVersionAndUsageErrors) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const std::string usage = std::string("usage: ") + p.name;

        const auto help = run(p.name, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output.rfind(usage, 0), 0u) << help.output;
        EXPECT_EQ(help.errors, "");

        const auto version = run(p.name, {"--version"});
        EXPECT_EQ(version.status, 0);
        // mirandol-cli gives the station's own version text ("1.14" for 1.1.4).
        std::string stationVersion = MIRANDOL_VERSION;
        stationVersion.erase(stationVersion.rfind('.'), 1);
        const std::string expected = p.name == std::string("mirandol-cli")
                                         ? "mirandol-cli " + stationVersion + "\n"
                                         : std::string(p.name) + " " MIRANDOL_VERSION "\n";
        EXPECT_EQ(version.output, expected);

        const auto unknown = run(p.name, {"--bogus"});
        EXPECT_EQ(unknown.status, p.usageStatus);
        EXPECT_EQ(unknown.output.find("usage: "), std::string::npos);
        EXPECT_EQ(
            unknown.errors.rfind(std::string(p.name) + ": unknown option --bogus\n" + usage, 0), 0u)
            << unknown.errors;

        if (p.badNumber.empty()) continue;
        const auto bad = run(p.name, p.badNumber);
        EXPECT_EQ(bad.status, p.usageStatus);
        EXPECT_EQ(
            bad.errors.rfind(std::string(p.name) + ": " + p.badNumberMessage + "\n" + usage, 0), 0u)
            << bad.errors;
    }
}

}  // namespace
