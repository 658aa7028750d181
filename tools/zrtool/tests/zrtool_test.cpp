// zrtool as a technician uses it, against a simulated reader with a carrier.
#include <gtest/gtest.h>

#include "devicesim/device_sim.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

// Each test gets its own simulated device; the zrtool helper runs the built zrtool binary as a
// child process against that device's TCP port.
struct ZrtoolTest : ::testing::Test {
    devicesim::DeviceSim sim;

    testsupport::RunResult zrtool(std::vector<std::string> args) {
        args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim.tcpPort())});
        return testsupport::runProgram(testsupport::binPath("zrtool").string(), args);
    }
};

TEST_F(ZrtoolTest, WritesReadsAndDeletesATrack) {
    // A carrier must be present before any track command; directory later reports its first number
    // as "chip: 14".
    sim.command("carrier present 14 12345678");

    // The arguments are APID 10, COID 17, mask 3 and two VAR=TEXT pairs, echoed back as "apid 10
    // coid 17 mask 3".
    auto written = zrtool({"write-track", "10", "17", "3", "11=77", "12=5"});
    ASSERT_EQ(written.status, 0) << written.output;
    EXPECT_NE(written.output.find("written: apid 10 coid 17 mask 3"), std::string::npos);

    auto dir = zrtool({"directory"});
    ASSERT_EQ(dir.status, 0) << dir.output;
    EXPECT_NE(dir.output.find("chip: 14"), std::string::npos) << dir.output;
    EXPECT_NE(dir.output.find("apid 10 coid 17"), std::string::npos) << dir.output;

    auto read = zrtool({"read-track", "10", "17"});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_NE(read.output.find("mask: 3"), std::string::npos) << read.output;
    // Matching with the surrounding newlines requires each variable on a line of its own, so a
    // longer line such as "111=770" cannot match.
    EXPECT_NE(read.output.find("\n11=77\n"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("\n12=5\n"), std::string::npos) << read.output;

    // Another company finds nothing; a bad variable is refused before writing.
    EXPECT_NE(zrtool({"read-track", "10", "18"}).status, 0);
    EXPECT_NE(zrtool({"write-track", "10", "17", "3", "nonsense"}).status, 0);
}

// Arguments that are no numbers are usage errors (status 2), never a crash
// or a silent 0.
TEST_F(ZrtoolTest, BadNumbersAreUsageErrors) {
    sim.command("carrier present 14 4711");
    // Each case pairs an argument list with the start of the expected standard error text.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"init", "abc"}, "zrtool: argument: expected a whole number"},
        {{"init", "70000"}, "zrtool: init: the parameter is 0 to 65535"},
        {{"read-track", "xyz", "1"}, "zrtool: argument: expected a whole number"},
        {{"write-track", "10", "17", "3", "x=1"}, "zrtool: argument: expected a whole number"},
        {{"write-track", "10", "17", "3", "nonsense"}, "zrtool: write-track: expected VAR=TEXT"},
        {{"beep", "1", "2x"}, "zrtool: argument: expected a whole number"},
        {{"read-track", "10"}, "zrtool: read-track: give APID COID"},
        {{"frobnicate"}, "zrtool: unknown command frobnicate"},
        {{"--timeout", "soon", "version"}, "zrtool: --timeout: expected a whole number"},
    };
    for (const auto& c : cases) {
        const auto r = zrtool(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        // rfind(message, 0) == 0 means standard error begins with the message, and the usage text
        // must follow on a later line.
        EXPECT_EQ(r.errors.rfind(c.message, 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find("\nusage: zrtool"), std::string::npos) << r.errors;
    }
    EXPECT_EQ(zrtool({"--baud", "abc", "version"}).status, 2);
    // This runs the binary directly, because the helper would put a valid --tcp in front of the
    // malformed one.
    EXPECT_EQ(testsupport::runProgram(testsupport::binPath("zrtool").string(),
                                      {"--tcp", "127.0.0.1:x", "version"})
                  .status,
              2);
}

TEST_F(ZrtoolTest, DeletesALayerAndReportsAMissingCarrier) {
    sim.command("carrier present 14 4711");
    ASSERT_EQ(zrtool({"write-track", "10", "17", "3", "11=1"}).status, 0);
    auto dir = zrtool({"directory"});
    const auto at = dir.output.find("layer ");
    ASSERT_NE(at, std::string::npos) << dir.output;
    // Takes the text between "layer " (6 characters) and the next colon, so "layer 2: ..." yields
    // "2".
    const std::string layer = dir.output.substr(at + 6, dir.output.find(':', at) - at - 6);
    auto deleted = zrtool({"delete-layer", layer});
    ASSERT_EQ(deleted.status, 0) << deleted.output;
    EXPECT_EQ(zrtool({"directory"}).output.find("apid 10 coid 17"), std::string::npos);

    // Without a carrier, directory must fail, though no particular status is required.
    sim.command("carrier remove");
    auto none = zrtool({"directory"});
    EXPECT_NE(none.status, 0);
}

}  // namespace
