// SIO frames and USB packets, seen from the host's end.
#include <gtest/gtest.h>

#include "devicesim/device_sim.h"
#include "raw_link.h"

using devicesim::DeviceSim;
using simtest::Bytes;
using simtest::bytes;
using simtest::RawLink;
using simtest::sioCommand;

namespace {

TEST(SioFrames, CommandIsAcknowledgedThenAnsweredWithEscapes) {
    // "--sio-delay 0" removes the wait before the answer; the next test shows the default of 450.
    DeviceSim sim({.tcp = true, .pty = false, .mode = "sio", .extraArgs = {"--sio-delay", "0"}});
    RawLink host = RawLink::tcp(sim.tcpPort());
    // Data bytes 7C and A5 travel escaped as DA A2 and DA CB.
    Bytes command = sioCommand('T', {0x7C, 0xA5});
    // The check is taken over the start byte and the data bytes in their escaped form.
    ASSERT_EQ(command, (Bytes{0xA5, 0x09, 0x1F, 0x01, 'T', 0xDA, 0xA2, 0xDA, 0xCB,
                              static_cast<std::uint8_t>(
                                  ~(0xA5 + 0x09 + 0x1F + 0x01 + 'T' + 0xDA + 0xA2 + 0xDA + 0xCB)),
                              0x7C}));
    host.send(command);
    // Acknowledgement to the host (01) from device 1: ~(A5+02+01+01) = 56.
    EXPECT_EQ(host.readSioFrame(), (Bytes{0xA5, 0x02, 0x01, 0x01, 0x56, 0x7C}));
    // Answer "T" 80: ~(A5+09+01+01+54+80) = ~84 = 7B.
    EXPECT_EQ(host.readSioFrame(), (Bytes{0xA5, 0x09, 0x01, 0x01, 'T', 0x80, 0x7B, 0x7C}));
    // This host acknowledgement is logged as the "sio-ack" entry checked below.
    host.send(simtest::sioHostAck(0x01));

    // A control round trip, so the host acknowledgement has been handled before the log is read.
    sim.command("show");
    auto rx = sim.received();
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[0].form, "sio");
    EXPECT_EQ(rx[0].data, (Bytes{0x7C, 0xA5}));
    EXPECT_EQ(rx[1].form, "sio-ack");
}

TEST(SioFrames, AnswerWaitsForTheSioDelayAndBadFramesGetNothing) {
    DeviceSim sim({.tcp = true, .pty = false, .mode = "sio"});
    // 450 is the default; set changes it on the running simulator.
    EXPECT_EQ(sim.show()["sio-delay"], "450");
    sim.set("sio-delay", "0");
    RawLink host = RawLink::tcp(sim.tcpPort());
    Bytes bad = sioCommand('D', {});
    // Flips the lowest bit of the check byte, which sits just before the 7C end byte. The bad
    // frame gets no reply, so the first frame read is the acknowledgement (kind 02) for the good
    // D.
    bad[bad.size() - 2] ^= 0x01;
    host.send(bad);
    host.send(sioCommand('D', {}));
    EXPECT_EQ(host.readSioFrame()[1], 0x02);
    Bytes answer = host.readSioFrame();
    EXPECT_EQ(answer[4], 'D');
    EXPECT_EQ(sim.received().at(0).status, "badsum");
}

TEST(UsbPackets, OpenLinkCommandVersionAndClose) {
    DeviceSim sim({.tcp = false,
                   .pty = false,
                   .usb = true,
                   .extraArgs = {"--device-number", "258", "--version-text", "UC 1.0"}});
    RawLink host = RawLink::usb(sim.usbPath());
    // 10 78 opens the link, and the device echoes it back.
    host.send({0x10, 0x78});
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78}));

    // Link command "D" carried with code 47: taken, done, then the answer.
    host.send({0x10, 0x78, 0xA1, 0x47, 'D'});
    // A1 47 carries a link command. The replies are "taken" (H Q), done (01), then the answer 47 D
    // with device number 258, which is 00 00 01 02.
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 'H', 'Q'}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x01}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x47, 'D', 0x00, 0x00, 0x01, 0x02}));

    // Version query, code 2C: the text as answer data, then done.
    host.send({0x10, 0x78, 0xA1, 0x2C});
    Bytes version = host.readPacket();
    ASSERT_GE(version.size(), 4u);
    // The version text starts after the four header bytes.
    EXPECT_EQ(Bytes(version.begin() + 4, version.end()), bytes("UC 1.0"));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x01}));

    // 10 F8 closes the link and is echoed.
    host.send({0x10, 0xF8});
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0xF8}));
    auto rx = sim.received();
    // Four entries are logged: open, D, version and close, so index 1 is the D command.
    ASSERT_EQ(rx.size(), 4u);
    EXPECT_EQ(rx[1].form, "usb-link");
    EXPECT_EQ(rx[1].letter, 'D');
}

TEST(UsbPackets, KeepAlivePacketsWhileTheDeviceWorks) {
    // Two keepalive packets (00 24) fit into the 1100 ms answer delay at a 500 ms interval, ahead
    // of done and the answer.
    DeviceSim sim({.tcp = false,
                   .pty = false,
                   .usb = true,
                   .extraArgs = {"--answer-delay", "1100", "--usb-keepalive", "500"}});
    RawLink host = RawLink::usb(sim.usbPath());
    host.send({0x10, 0x78, 0xA1, 0x47, 'T', 1, 2, 3, 4});
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 'H', 'Q'}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x24}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x24}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x01}));
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x47, 'T', 0x80}));
}

TEST(UsbPackets, ErrorsAndFaults) {
    DeviceSim sim({.tcp = false, .pty = false, .usb = true});
    RawLink host = RawLink::usb(sim.usbPath());
    // Unknown command code: error packet, error number 1 in byte 6.
    host.send({0x10, 0x78, 0xA1, 0x99});
    // Error packet 03, with the error number in byte 6.
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x03, 0x00, 0x00, 0x01}));
    // Armed USB error.
    sim.fault("usberror 2A once");
    host.send({0x10, 0x78, 0xA1, 0x47, 'T', 1, 2, 3, 4});
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x03, 0x00, 0x00, 0x2A}));
    // Rejected link command: taken, done, answer "R".
    sim.fault("reject once");
    host.send({0x10, 0x78, 0xA1, 0x47, 'T', 1, 2, 3, 4});
    // Even a rejected command is taken and done before its 'R' answer.
    EXPECT_EQ(host.readPacket()[4], 'Q');
    EXPECT_EQ(host.readPacket()[3], 0x01);
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78, 0x00, 0x47, 'R'}));
    // A packet not starting 10 78 A1 is not answered; the next one is.
    host.send({0x10, 0x77, 0xA1, 0x47, 'D'});
    host.send({0x10, 0x78});
    EXPECT_EQ(host.readPacket(), (Bytes{0x10, 0x78}));
}

}  // namespace
