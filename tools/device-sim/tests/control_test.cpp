// The control interface: settings, the state file, standard input, errors.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <fstream>

#include "devicesim/device_sim.h"
#include "raw_link.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

using devicesim::DeviceSim;
using simtest::asciiFrame;
using simtest::Bytes;
using simtest::RawLink;

namespace {

TEST(Control, SettingsPersistInTheStateFile) {
    testsupport::TempDir dir;
    auto state = dir / "device.json";
    {
        // Scoped so the first simulator ends, and the second one sees only what was saved.
        DeviceSim sim({.stateFile = state});
        sim.set("device-number", "99");
        sim.set("address", "5");
        sim.set("version", "RDM 7.1 test");
        // Out-of-range or unknown values throw ControlError and leave the saved values alone, as
        // the show checks below confirm.
        EXPECT_THROW(sim.set("address", "256"), devicesim::ControlError);
        EXPECT_THROW(sim.set("frames", "morse"), devicesim::ControlError);
    }
    DeviceSim again({.stateFile = state});
    auto show = again.show();
    EXPECT_EQ(show["device-number"], "99");
    EXPECT_EQ(show["address"], "5");
    EXPECT_EQ(show["version"], "RDM 7.1 test");
    // The device now answers at address 5 only.
    RawLink host = RawLink::tcp(again.tcpPort());
    // Sent to address 1 first: no answer is expected, so the first frame read belongs to the
    // address-5 request.
    host.send(asciiFrame(0x01, 0x00, 'D', {}));
    host.send(asciiFrame(0x05, 0x00, 'D', {}));
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x05, 'Q', {}));
    // The device number 99 comes back as four bytes, with 99 last.
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x05, 'D', {0, 0, 0, 99}));
}

// A setting the state file cannot take is reported and not applied.
TEST(Control, SettingThatCannotBeSavedIsNotApplied) {
    testsupport::TempDir dir;
    auto state = dir / "device.json";
    DeviceSim sim({.stateFile = state});
    sim.set("address", "5");
    std::filesystem::create_directory(dir / "device.json.new");  // the next save fails
    // The failed save must also leave the running value at 5, both in show and on the wire.
    EXPECT_THROW(sim.set("address", "7"), devicesim::ControlError);
    EXPECT_EQ(sim.show()["address"], "5");
    RawLink host = RawLink::tcp(sim.tcpPort());
    host.send(asciiFrame(0x05, 0x00, 'D', {}));
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x05, 'Q', {}));
}

// A second simulator must not take the sockets of a running one; a socket
// nobody listens on any more is taken over.
TEST(Control, LiveSocketsAreRefusedStaleOnesReplaced) {
    // Only USB and control endpoints, so the second program's attempts clash with its control
    // socket and with its USB socket.
    DeviceSim first({.tcp = false, .pty = false, .usb = true});
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--tcp", "0", "--control", first.controlPath()}, {"--usb", first.usbPath()}}) {
        auto second = testsupport::runProgram(testsupport::binPath("device-sim").string(), args, {},
                                              {}, std::chrono::seconds(20));
        // Status 1, with the path named in the error; args.back() is the clashing path in both
        // runs.
        EXPECT_EQ(second.status, 1) << args.back();
        EXPECT_NE(second.errors.find(args.back() + " is in use by a running program"),
                  std::string::npos)
            << second.errors;
    }
    // The first one still answers on both.
    EXPECT_EQ(first.show()["address"], "1");
    EXPECT_TRUE(std::filesystem::exists(first.usbPath()));

    // A socket file left by a simulator that died.
    testsupport::TempDir dir;
    const std::string stale = (dir / "stale.sock").string();
    {
        // Binds a socket file and closes it without unlinking, leaving a file no process listens
        // on.
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::strncpy(sa.sun_path, stale.c_str(), sizeof sa.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        ::close(fd);
    }
    testsupport::ChildProcess again(testsupport::binPath("device-sim").string(),
                                    {"--tcp", "0", "--control", stale, "--no-stdin"});
    // Reaching ready means the stale file was taken over rather than refused.
    EXPECT_TRUE(again.waitForLineStartingWith("ready", std::chrono::seconds(10)));
}

TEST(Control, StandardInputTakesTheSameCommands) {
    testsupport::ChildProcess sim(testsupport::binPath("device-sim").string(), {"--tcp", "0"});
    ASSERT_TRUE(sim.waitForLineStartingWith("ready", std::chrono::seconds(10)));
    // Three commands in one write: a setting; show, whose listing must now include frames binary;
    // and an unknown word, answered with an error line.
    sim.writeStdin("set frames binary\nshow\nnonsense\n");
    ASSERT_TRUE(sim.waitForLineStartingWith("frames binary", std::chrono::seconds(10)));
    ASSERT_TRUE(
        sim.waitForLineStartingWith("error unknown command nonsense", std::chrono::seconds(10)));
    // The end of standard input does not end the simulator.
    sim.closeStdin();
    // Still running 200 ms after standard input closed; terminate is then expected to give exit
    // status 0.
    EXPECT_FALSE(sim.waitForExit(std::chrono::milliseconds(200)));
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(Control, CommandsOverTheControlTcpPort) {
    testsupport::ChildProcess sim(testsupport::binPath("device-sim").string(),
                                  {"--pty", "--control-port", "0", "--no-stdin"});
    auto line = sim.waitForLineStartingWith("control tcp ", std::chrono::seconds(10));
    ASSERT_TRUE(line);
    ASSERT_TRUE(sim.waitForLineStartingWith("ready", std::chrono::seconds(10)));
    // The port is the last word of the control tcp announcement, since 0 asked for a free one.
    int port = std::stoi(line->substr(line->rfind(' ') + 1));
    RawLink control = RawLink::tcp(port);
    control.send(simtest::bytes("faults\nfault refuse always\nfaults\n"));
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) lines.push_back(control.readLine());
    // Each answer ends with ok: the empty fault list gives only ok, and the second listing shows
    // the fault just set.
    EXPECT_EQ(lines, (std::vector<std::string>{"ok", "ok", "fault refuse always", "ok"}));
}

TEST(Control, BadCommandLinesAndBrokenStateFilesEndTheSimulator) {
    testsupport::TempDir dir;
    std::ofstream(dir / "broken.json") << "{\"device\": ";
    std::ofstream(dir / "precious.txt") << "not a socket";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 0 for --help and 2 for command-line errors: a port above 65535, an unknown mode, a
    // missing value or an unknown option. Status 1 is for failures at start: a truncated state
    // file, a socket in a missing directory, or a regular file where a socket or link would go.
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--tcp", "70000"}, 2},
        {{"--mode", "fast"}, 2},
        {{"--address"}, 2},
        {{"--bogus"}, 2},
        {{"--tcp", "0", "--state", (dir / "broken.json").string()}, 1},
        {{"--usb", (dir / "no-such-dir" / "usb.sock").string()}, 1},
        // Files that are no leftovers of the simulator are never replaced.
        {{"--usb", (dir / "precious.txt").string()}, 1},
        {{"--link", (dir / "precious.txt").string()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto result = testsupport::runProgram(testsupport::binPath("device-sim").string(), c.args,
                                              {}, {}, std::chrono::seconds(20));
        EXPECT_EQ(result.status, c.status);
    }
    // The refused runs left the regular file in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "precious.txt"));
}

TEST(Control, PrinterChannelTakesRawBytes) {
    DeviceSim sim({.tcp = false, .pty = false, .lpt = true});
    ASSERT_FALSE(sim.lptPath().empty());
    RawLink printer = RawLink::pty(sim.lptPath());
    // An escape sequence ending in a carriage return, expected on the lpt channel exactly as sent.
    printer.send(simtest::bytes("\x1bKE\r"));
    auto rx = sim.waitForReceived([](const auto& frames) { return !frames.empty(); });
    EXPECT_EQ(rx.at(0).form, "lpt");
    EXPECT_EQ(rx.at(0).raw, simtest::bytes("\x1bKE\r"));
    // The first line of the port map names the printer channel's pseudo-terminal.
    std::ifstream map(sim.writePortMap());
    std::string line;
    std::getline(map, line);
    EXPECT_EQ(line, "LPT1 = " + sim.lptPath());
}

TEST(Control, PseudoTerminalLinkAndStartupLines) {
    testsupport::TempDir dir;
    auto link = (dir / "ttyReader").string();
    DeviceSim sim({.tcp = false, .link = link});
    // The link points at the announced pseudo-terminal, and the host below opens it through the
    // link.
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.ptyPath());
    RawLink host = RawLink::pty(link);
    host.send(asciiFrame(0x01, 0x00, 'I', {0, 0}));
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'Q', {}));
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'I', {0x80}));
    // The announcement lines end with ready, after the pty and link lines.
    EXPECT_EQ(sim.process().output().back(), "ready");
}

}  // namespace
