// The link against device-sim over a real TCP connection, a pseudo-terminal
// used as serial port and the simulator's USB packet socket, through the
// exported functions only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "devicesim/device_sim.h"
#include "zorlink32.h"

namespace {

enum class Via { Tcp, Pty };

std::string name(Via via) {
    return via == Via::Tcp ? "tcp" : "pty";
}

// One simulator serves the whole suite; it is created in SetUpTestSuite and reset before each
// test. Each test gets its own handle, opened over the transport of its parameter.
class SimLink : public ::testing::TestWithParam<Via> {
  protected:
    static void SetUpTestSuite() {
        devicesim::DeviceSimOptions options;
        options.usb = true;
        sim_ = new devicesim::DeviceSim(options);
        std::string map = (sim_->tempDir() / "ports.conf").string();
        // The map file names the ports: port 0 opens COM1, port 33 the entry written as com34, 401
        // USB1 and 301 LPT1. The library finds the file through ZORLINK32_PORTS.
        std::ofstream(map) << "# test ports\nCOM1 = " << sim_->ptyPath()
                           << "\ncom34 = " << sim_->ptyPath() << "\nUSB1 = " << sim_->usbPath()
                           << "\nLPT1 = " << lptPath() << "\n";
        setenv("ZORLINK32_PORTS", map.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }

    void SetUp() override {
        sim_->reset();
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ZR_SetTimeout(handle, 1, 1400);
        ZR_SetTimeout(handle, 2, 1000);
        ASSERT_EQ(open(GetParam()), 0);
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    // Over TCP the port number is the loopback one, and the baud argument carries the simulator's
    // TCP port.
    int32_t open(Via via) {
        return via == Via::Tcp
                   ? ZR_OpenPort(handle, devicesim::kLoopbackPortNumber, sim_->tcpPort())
                   : ZR_OpenPort(handle, 0, 38400);
    }

    // Drops the answer letter, leaving length - 1 text bytes.
    std::string answerText(int32_t length, const uint8_t* answer) {
        return std::string(reinterpret_cast<const char*>(answer) + 1,
                           static_cast<size_t>(length - 1));
    }

    static std::string lptPath() { return (sim_->tempDir() / "lpt1.out").string(); }

    static devicesim::DeviceSim* sim_;
    int32_t handle = -1;
};

devicesim::DeviceSim* SimLink::sim_ = nullptr;

TEST_P(SimLink, IdentityCommands) {
    EXPECT_EQ(ZR_Init(handle, 0x0102), 0);
    // 0x0102 reaches the simulator as 258.
    EXPECT_EQ(sim_->show()["init-parameter"], "258");

    uint8_t answer[300];
    int32_t n = ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer);
    ASSERT_GT(n, 1);
    EXPECT_EQ(answer[0], 'S');
    EXPECT_EQ(answerText(n, answer), sim_->show()["version"]);

    n = ZR_SendCommand(handle, 'D', nullptr, answer, 0, sizeof answer);
    ASSERT_EQ(n, 5);
    // Index 3 of ZR_GetRXByte is answer[4], one further on because the answer starts with the
    // letter.
    EXPECT_EQ(ZR_GetRXByte(handle, 3), answer[4]);

    int32_t address = ZR_GetDeviceAddress(handle);
    // The address the host learned matches the simulator's.
    EXPECT_EQ(address, std::stoi(sim_->show()["address"]));

    const uint8_t tone[] = {1, 2, 3, 4};
    EXPECT_EQ(ZR_SendCommand(handle, 'T', tone, nullptr, 4, 0), 0);
    // Every answer was acknowledged with "Q" by the host.
    auto received = sim_->received();
    int acks = 0;
    for (const auto& f : received) acks += f.letter == 'Q';
    EXPECT_GE(acks, 3);  // the last one may still be on its way
    // No frame was refused or damaged on either side.
    EXPECT_EQ(ZR_GetRxErrors(handle) + ZR_GetTxErrors(handle), 0);
}

TEST_P(SimLink, BinaryFrames) {
    ASSERT_EQ(ZR_SetBinaryMode(handle, 1), 0);
    uint8_t answer[300];
    EXPECT_GT(ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer), 1);
    // The simulator saw the command in binary form.
    EXPECT_EQ(sim_->received(1).at(0).form, "binary");
}

TEST_P(SimLink, Misbehaviour) {
    struct Case {
        const char* fault;
        int32_t result;
        int sends;  // frames "T" the device saw
    } cases[] = {
        {"refuse once", ZR_E_CHECKSUM, 1},
        {"reject once", ZR_E_UNEXPECTED, 1},
        {"status 97 once", ZR_E_STATUS(0x97), 1},
        {"badsum once", ZR_E_ASCII_CHECKSUM, 1},
        {"echo once", 0, 1},
        {"silent always", ZR_E_TIMEOUT, 3},
        {"noanswer once", ZR_E_NO_ANSWER, 1},
    };
    // Each fault acts on one T command. sends counts how often the simulator saw that command,
    // which is three only when the device stays silent.
    for (const Case& c : cases) {
        sim_->reset();
        sim_->fault(c.fault);
        // Counters are cleared for each row, so the send-timeout check sees only this command.
        ZR_ResetErrorCount(handle);
        uint8_t answer[64];
        const uint8_t tone[] = {1, 0, 0, 0};
        int32_t r = ZR_SendCommand(handle, 'T', tone, answer, 4, sizeof answer);
        // A status answer reaches the caller of ZR_SendCommand as a 2-byte answer beginning with
        // the status byte, not as ZR_E_STATUS.
        if (c.result == ZR_E_STATUS(0x97)) {
            EXPECT_EQ(r, 2) << c.fault;
            EXPECT_EQ(answer[0], 0x97) << c.fault;
        } else if (c.result == 0) {
            EXPECT_EQ(r, 2) << c.fault;
        } else {
            EXPECT_EQ(r, c.result) << c.fault;
        }
        int sends = 0;
        for (const auto& f : sim_->received()) sends += f.letter == 'T';
        EXPECT_EQ(sends, c.sends) << c.fault;
        // Only the silent device ends in a send timeout.
        EXPECT_EQ(ZR_GetTxTimeouts(handle), c.result == ZR_E_TIMEOUT ? 1 : 0) << c.fault;
        sim_->clearFaults();
    }
}

// A device that acknowledges but never answers is re-initialised once per
// command, but only twice in a row until it answers again.
TEST_P(SimLink, ReinitialisationLimit) {
    sim_->fault("noanswer always");
    // Each of the three calls fails, yet the simulator counts only two re-initialisations.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ZR_SetTone(handle, 1, 0, 0, 0), ZR_E_NO_ANSWER) << i;
    EXPECT_EQ(sim_->show()["inits"], "2");
    EXPECT_GE(ZR_GetRxTimeouts(handle), 5);
    sim_->clearFaults();
    // A command that is answered resets the limit, so the next failure re-initialises again,
    // making three.
    EXPECT_EQ(ZR_SetTone(handle, 1, 0, 0, 0), 0);
    sim_->fault("noanswer always");
    EXPECT_EQ(ZR_SetTone(handle, 1, 0, 0, 0), ZR_E_NO_ANSWER);
    EXPECT_EQ(sim_->show()["inits"], "3");
}

TEST_P(SimLink, SioFrames) {
    // The simulator is switched to SIO framing here and back to plain at the end, since later
    // tests share it.
    sim_->set("mode", "sio");
    ASSERT_EQ(ZR_SetSioProtocol(handle, 1), 0);
    uint8_t answer[300];
    int32_t n = ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer);
    ASSERT_GT(n, 1);
    EXPECT_EQ(answerText(n, answer), sim_->show()["version"]);
    sim_->set("mode", "plain");
}

// Every SimLink test runs both over TCP and over the pseudo-terminal, named tcp and pty.
INSTANTIATE_TEST_SUITE_P(Transports, SimLink, ::testing::Values(Via::Tcp, Via::Pty),
                         [](const auto& info) { return name(info.param); });

// SimPorts reuses the fixture but runs only over the pseudo-terminal.
class SimPorts : public SimLink {};

TEST_P(SimPorts, PortNumbering) {
    ZR_ClosePort(handle);
    EXPECT_EQ(ZR_ClosePort(handle), ZR_E_NOT_OPEN);
    // 14400 is refused as a baud rate, while the open of port 33 with 7100 below goes through.
    EXPECT_EQ(ZR_OpenPort(handle, 0, 14400), ZR_E_BAUDRATE);
    // Port 32 has neither a map entry nor a device, so it fails like port 1.
    EXPECT_EQ(ZR_OpenPort(handle, 32, 9600), ZR_E_OPEN);
    EXPECT_EQ(ZR_OpenPort(handle, 1, 9600), ZR_E_OPEN);  // no COM2 in the map, no /dev/ttyS1
    EXPECT_EQ(ZR_OpenPort(handle, 33, 7100), 0);         // COM34 from the map
    EXPECT_NE(GetFileHandle(handle), 0);
    EXPECT_EQ(ZR_Init(handle, 0), 0);
    // Opening a port on a handle that already has one open succeeds.
    EXPECT_EQ(ZR_OpenPort(handle, 0, 7200), 0);
    EXPECT_EQ(ZR_Init(handle, 0), 0);
    EXPECT_EQ(ZR_SetPortTimeout(handle, 500), 0);
    // A pseudo-terminal has no modem lines.
    EXPECT_EQ(ZR_SetHandshake(handle, 1, 1), ZR_E_HANDSHAKE);
    EXPECT_EQ(ZR_SetHandshake(handle, 3, 1), ZR_E_HANDSHAKE);
    EXPECT_EQ(ZR_GetHandshake(handle, 2), ZR_E_ASCII_CHECKSUM);
    EXPECT_EQ(ZR_ClosePort(handle), 0);

    // Port 500 with baud 0 opens without any transport, so reads report not open and writes fail.
    EXPECT_EQ(ZR_OpenPort(handle, 500, 0), 0);
    uint8_t b;
    EXPECT_EQ(ZR_ReadPort(handle, &b, 1), ZR_E_NOT_OPEN);
    EXPECT_EQ(ZR_WritePort(handle, &b, 1), ZR_E_WRITE);  // the writer's -2 reads as failure
    // Removing the writer on this port is refused, and so is setting a port timeout.
    EXPECT_EQ(ZR_SetWriteFunc(handle, nullptr), ZR_E_NOT_OPEN);
    EXPECT_EQ(ZR_SetPortTimeout(handle, 10), ZR_E_SETUP);

    // Nobody listens on this TCP port of 127.0.0.1.
    ASSERT_EQ(ZR_SetWriteFunc(handle, [](int32_t, const unsigned char*, int32_t) { return 1; }), 0);
    // A result of 1 from the user writer is also reported as ZR_E_WRITE.
    EXPECT_EQ(ZR_WritePort(handle, &b, 1), ZR_E_WRITE);
    // With baud 1 taken as the TCP port number, the loopback open is refused.
    EXPECT_EQ(ZR_OpenPort(handle, devicesim::kLoopbackPortNumber, 1), ZR_E_OPEN);
}

TEST_P(SimPorts, RedirectHandle) {
    std::string path = (sim_->tempDir() / "redirect.bin").string();
    FILE* f = std::fopen(path.c_str(), "w+");
    ASSERT_NE(f, nullptr);
    // The handle now reads and writes through this file descriptor instead of its port.
    ASSERT_EQ(ZR_SetFileHandle(handle, fileno(f)), 0);
    uint8_t b = 0;
    // The file is still empty, so the read returns 0.
    EXPECT_EQ(ZR_ReadPort(handle, &b, 1), 0);
    EXPECT_EQ(ZR_WritePort(handle, "ABC", 3), 0);
    // Setting 0 detaches the file before it is closed below.
    ASSERT_EQ(ZR_SetFileHandle(handle, 0), 0);
    std::fclose(f);
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "ABC");
}

// A parallel port path that is no parallel-port device is used as a plain
// file.
TEST_P(SimPorts, ParallelPortAsPlainFile) {
    // The LPT1 path must exist before port 301 opens it.
    std::ofstream(lptPath()).close();
    ASSERT_EQ(ZR_OpenPort(handle, 301, 0), 0);
    EXPECT_NE(GetFileHandle(handle), 0);
    EXPECT_EQ(ZR_WritePort(handle, "PRINT", 5), 0);
    uint8_t b = 0;
    EXPECT_EQ(ZR_ReadPort(handle, &b, 1), 0);
    // Unlike the bare port 500, a plain file accepts a port timeout.
    EXPECT_EQ(ZR_SetPortTimeout(handle, 100), 0);
    EXPECT_EQ(ZR_ClosePort(handle), 0);
    std::ifstream in(lptPath());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "PRINT");
    EXPECT_EQ(ZR_OpenPort(handle, 302, 0), ZR_E_OPEN);  // no LPT2 anywhere
}

TEST_P(SimPorts, UsbCarriage) {
    int32_t usb = GetCommHandle();
    // A second handle opens USB1 from the map, while the fixture's handle keeps the
    // pseudo-terminal.
    ASSERT_EQ(ZR_OpenPort(usb, 401, 0), 0);
    EXPECT_NE(ZR_GetUsbReadHandle(usb), 0);
    uint8_t answer[300];
    int32_t n = ZR_SendCommand(usb, 'S', nullptr, answer, 0, sizeof answer);
    ASSERT_GT(n, 1);
    EXPECT_EQ(answerText(n, answer), sim_->show()["version"]);
    EXPECT_EQ(ZR_OpenPortEx(usb, 402, 0, 8, 1, 'N'), ZR_E_OPEN);  // USB2 is not there
    EXPECT_EQ(ZR_CloseHandle(usb), 0);
}

INSTANTIATE_TEST_SUITE_P(Serial, SimPorts, ::testing::Values(Via::Pty),
                         [](const auto& info) { return name(info.param); });

}  // namespace
