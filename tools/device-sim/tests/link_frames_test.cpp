// Link frames as a host sees them: the worked frames, acknowledgement and
// answer over TCP and over the pseudo-terminal, binary escaping, addressing.
#include <gtest/gtest.h>

#include "devicesim/device_sim.h"
#include "raw_link.h"

using devicesim::DeviceSim;
using simtest::asciiFrame;
using simtest::binaryFrame;
using simtest::Bytes;
using simtest::bytes;
using simtest::RawLink;

namespace {

const Bytes kAckFromDevice = asciiFrame(0x00, 0x01, 'Q', {});

TEST(LinkFrames, HandBuiltFramesMatchTheWorkedExample) {
    // Command T with 01 02 to device 1 from host 0: the characters
    // "0100T0102", check 27 (complement of their 8-bit sum).
    Bytes expected = bytes(
        "\x1f"
        "0100T010227"
        "\x04");
    EXPECT_EQ(asciiFrame(0x01, 0x00, 'T', {0x01, 0x02}), expected);
    // A data byte 03 travels as A0 63 in binary frames; the check is taken
    // over the unescaped bytes: ~(01+00+54+03) = A7.
    EXPECT_EQ(binaryFrame(0x01, 0x00, 'T', {0x03}),
              (Bytes{0x1F, 0x01, 0x00, 0x54, 0xA0, 0x63, 0xA7, 0x04}));
}

TEST(LinkFrames, WorkedExampleOverTcpIsAcknowledgedAndAnswered) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    host.send(
        bytes("\x1f"
              "0100T010227"
              "\x04"));
    EXPECT_EQ(host.readLinkFrame(), kAckFromDevice);
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'T', {0x80}));
    host.send(asciiFrame(0x01, 0x00, 'Q', {}));  // the host acknowledges the answer

    // The device reports the exact bytes it received and what it sent.
    sim.command("show");  // a round trip, so the host's acknowledgement has arrived
    auto rx = sim.received();
    ASSERT_EQ(rx.size(), 2u);
    EXPECT_EQ(rx[0].form, "ascii");
    EXPECT_EQ(rx[0].status, "ok");
    EXPECT_EQ(rx[0].letter, 'T');
    EXPECT_EQ(rx[0].data, (Bytes{0x01, 0x02}));
    EXPECT_EQ(rx[0].raw, bytes("\x1f"
                               "0100T010227"
                               "\x04"));
    EXPECT_EQ(rx[1].letter, 'Q');
    auto tx = sim.sent();
    ASSERT_EQ(tx.size(), 2u);
    EXPECT_EQ(tx[0].raw, kAckFromDevice);
    EXPECT_EQ(tx[1].letter, 'T');
}

TEST(LinkFrames, IdentityCommandsOverThePseudoTerminal) {
    DeviceSim sim({.tcp = false,
                   .extraArgs = {"--device-number", "0x01020304", "--version-text", "RDM 2.31"}});
    RawLink host = RawLink::pty(sim.ptyPath());
    struct Case {
        char letter;
        Bytes data;
        std::uint8_t target;
        Bytes answerData;
    };
    const Case cases[] = {
        {'I', {0x00, 0x00}, 0x01, {0x80}},
        {'N', {}, 0x00, {0x01}},  // the address query goes to target 00
        {'S', {0x00}, 0x01, bytes("RDM 2.31")},
        {'D', {}, 0x01, {0x01, 0x02, 0x03, 0x04}},
        {'T', {0x01, 0x02, 0x03, 0x04}, 0x01, {0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        host.send(asciiFrame(c.target, 0x00, c.letter, c.data));
        EXPECT_EQ(host.readLinkFrame(), kAckFromDevice);
        EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, c.letter, c.answerData));
    }
    EXPECT_EQ(sim.show()["inits"], "1");
}

TEST(LinkFrames, BinaryFramesAreUnescapedAndAnsweredInBinary) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    host.send(binaryFrame(0x01, 0x00, 'T', {0x03, 0x1F, 0xA0, 0x04}));
    // Acknowledgement Q from 1 to 0: check ~(00+01+51) = AD.
    EXPECT_EQ(host.readLinkFrame(), (Bytes{0x1F, 0x00, 0x01, 0x51, 0xAD, 0x04}));
    // Answer T 80: check ~(00+01+54+80) = 2A.
    EXPECT_EQ(host.readLinkFrame(), (Bytes{0x1F, 0x00, 0x01, 0x54, 0x80, 0x2A, 0x04}));
    auto rx = sim.received(1);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_EQ(rx[0].form, "binary");
    EXPECT_EQ(rx[0].data, (Bytes{0x03, 0x1F, 0xA0, 0x04}));
}

TEST(LinkFrames, CorruptFramesAreRefusedAndForeignOnesIgnored) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());

    Bytes flipped = asciiFrame(0x01, 0x00, 'T', {0x01, 0x02});
    flipped[7] = '3';  // a data digit changed on the way
    host.send(flipped);
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'q', {}));

    Bytes binaryBad = binaryFrame(0x01, 0x00, 'T', {0x10});
    binaryBad[binaryBad.size() - 2] ^= 0x01;
    host.send(binaryBad);
    EXPECT_EQ(host.readLinkFrame(), (Bytes{0x1F, 0x00, 0x01, 0x71, 0x8D, 0x04}));  // binary "q"

    // Garbage, a frame for device 2 and a truncated frame restarted by a new
    // start byte: only the last, good frame is answered.
    Bytes stream = bytes("xyz");
    Bytes foreign = asciiFrame(0x02, 0x00, 'T', {});
    Bytes good = asciiFrame(0x01, 0x00, 'D', {});
    stream.insert(stream.end(), foreign.begin(), foreign.end());
    stream.insert(stream.end(), good.begin(), good.begin() + 4);
    stream.insert(stream.end(), good.begin(), good.end());
    host.send(stream);
    EXPECT_EQ(host.readLinkFrame(), kAckFromDevice);
    Bytes answer = host.readLinkFrame();
    EXPECT_EQ(answer[5], 'D');

    std::vector<std::string> statuses;
    for (const auto& f : sim.received()) statuses.push_back(f.form + "/" + f.status);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"ascii/badsum", "binary/badsum", "garbage/malformed",
                                        "ascii/foreign", "garbage/malformed", "ascii/ok"}));
}

TEST(LinkFrames, UnknownCommandIsRejectedAndAnswersCanBeSentUnasked) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    host.send(asciiFrame(0x01, 0x00, '~', {}));
    EXPECT_EQ(host.readLinkFrame(), kAckFromDevice);
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'R', {}));
    sim.sendUnsolicited('L', {0x12, 0x34});
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'L', {0x12, 0x34}));
}

}  // namespace
