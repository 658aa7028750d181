// Link frames on the wire, against a device played inside the process.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/handles.h"
#include "link/link.h"
#include "scripted_device.h"

using namespace linktest;

namespace {

// Each test takes its own comm handle and sets kinds 1 and 2 to 60, so waits on a silent device
// end quickly. TearDown frees the handle for the next test.
class Frames : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ZR_SetTimeout(handle, 1, 60);
        ZR_SetTimeout(handle, 2, 60);
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    // A device that acknowledges every frame and then answers it.
    ScriptedDevice::Rule ackThen(Bytes answer) {
        return [answer](ScriptedDevice& d, const Bytes& w) {
            // In an ASCII frame, byte 0 is the start byte 0x1F and bytes 1 to 4 are the two
            // hex-coded addresses, so w[5] is the command letter.
            if (w.size() > 5 && w[5] == 'Q') return;  // the host's acknowledgement
            // The acknowledgement goes out before the answer, from address 1 to the host at 0.
            d.queue(asciiFrame(0, 1, 'Q', {}));
            d.queue(answer);
        };
    }

    int32_t handle = -1;
};

Bytes bytesOf(const char* text) {
    // The terminating zero is not copied.
    return Bytes(text, text + std::strlen(text));
}

TEST_F(Frames, AsciiCommandIsTheWorkedExample) {
    ScriptedDevice dev(handle);
    char text[600];
    const uint8_t data[] = {1, 2};
    ASSERT_EQ(ZR_S(handle, 'T', data, 2, 0, text), 0);
    Bytes expected{0x1F};
    // The frame holds target 01, source 00, letter T and data 01 02. The checksum is the
    // complement of the byte sum of every character after 0x1F:
    // 0x30+0x31+0x30+0x30+0x54+0x30+0x31+0x30+0x32 = 0x1D8, low byte 0xD8, complement 0x27, sent
    // as "27".
    Bytes body = bytesOf("0100T010227");
    expected.insert(expected.end(), body.begin(), body.end());
    expected.push_back(0x04);
    ASSERT_EQ(dev.writes().size(), 1u);
    EXPECT_EQ(hex(dev.writes()[0]), hex(expected));
    // In ASCII mode the text copy of the sent frame is the frame itself.
    EXPECT_EQ(std::string(text), std::string(expected.begin(), expected.end()));
}

TEST_F(Frames, BinaryCommandEscapesAndKeepsTheChecksum) {
    ScriptedDevice dev(handle);
    ZR_SetBinaryMode(handle, 1);
    const uint8_t data[] = {0x03, 0x41};
    char text[600];
    ASSERT_EQ(ZR_S(handle, 'T', data, 2, 0, text), 0);
    // 1F 01 00 54 A0 63 41 ~(01+00+54+03+41)=66 04
    EXPECT_EQ(hex(dev.writes().at(0)), "1F010054A063416604");
    EXPECT_EQ(hex(dev.writes()[0]), hex(binaryFrame(1, 0, 'T', {0x03, 0x41})));
    // The text copy keeps the header readable and shows the escaped body and the checksum as hex
    // digits.
    EXPECT_EQ(std::string(text),
              "\x1F"
              "0100T"
              "A0634166"
              "\x04");
}

TEST_F(Frames, NCommandGoesToAddressZeroAndLearnsTheDevice) {
    ScriptedDevice dev(handle,
                       [](ScriptedDevice& d, const Bytes&) { d.queue(asciiFrame(0, 7, 'N', {})); });
    EXPECT_EQ(ZR_GetDeviceAddress(handle), 7);
    // Bytes 1 and 2 are the target address digits "00", so the query went to address 0. The
    // reply's source, 7, became the device address.
    EXPECT_EQ(hex(Bytes(dev.writes()[0].begin() + 1, dev.writes()[0].begin() + 3)), "3030");
}

TEST_F(Frames, DataLimitIs124Bytes) {
    ScriptedDevice dev(handle);
    uint8_t data[125] = {};
    EXPECT_EQ(ZR_S(handle, 'W', data, 124, 0, nullptr), 0);
    // The frame is 1 start byte, 4 address digits, 1 letter, 2 digits per data byte, 2 checksum
    // digits and 1 end byte: 9 + 248 = 257.
    EXPECT_EQ(dev.writes().at(0).size(), 9u + 2 * 124);
    EXPECT_EQ(ZR_S(handle, 'W', data, 125, 0, nullptr), ZR_E_TOO_LONG);
    ZR_SetBinaryMode(handle, 1);
    EXPECT_EQ(ZR_S(handle, 'W', data, 125, 0, nullptr), ZR_E_TOO_LONG);
    // Oversized data is refused before anything is written, in either mode.
    EXPECT_EQ(dev.writes().size(), 1u);
}

TEST_F(Frames, TransactionDeliversTheAnswerAndAcknowledgesIt) {
    ScriptedDevice dev(handle, ackThen(asciiFrame(0, 1, 'A', {0x10, 0x20, 0x30})));
    uint8_t answer[16] = {};
    const uint8_t data[] = {0x05};
    // The result counts the answer letter and its three data bytes, 1 + 3 = 4. The answer is
    // copied with the letter first.
    ASSERT_EQ(ZR_SendCommand(handle, 'V', data, answer, 1, sizeof answer), 4);
    EXPECT_EQ(answer[0], 'A');
    EXPECT_EQ(answer[1], 0x10);
    EXPECT_EQ(answer[3], 0x30);
    // ZR_GetRXByte indexes the data behind the letter. Index 2 is the third data byte, 0x30, and
    // index 3 is past the end.
    EXPECT_EQ(ZR_GetRXByte(handle, 2), 0x30);
    EXPECT_EQ(ZR_GetRXByte(handle, 3), ZR_E_SHORT);
    EXPECT_EQ(ZR_GetRXByte(handle, -1), ZR_E_SHORT);
    ASSERT_EQ(dev.writes().size(), 2u);
    // The second write is the host's Q to address 1 from address 0.
    EXPECT_EQ(hex(dev.writes()[1]), hex(asciiFrame(1, 0, 'Q', {})));
    uint8_t small[3];
    // A buffer of 3 cannot hold the 4 bytes, so the call fails instead of truncating the answer.
    EXPECT_EQ(ZR_SendCommand(handle, 'V', data, small, 1, sizeof small), ZR_E_SHORT);
}

TEST_F(Frames, DeviceStatusesAndRejections) {
    struct Case {
        Bytes answer;
        int32_t init;
    } cases[] = {
        {asciiFrame(0, 1, 'I', {0x80}), 0},
        {asciiFrame(0, 1, 'F', {0x80}), ZR_E_UNEXPECTED},  // 0x80 under another letter
        {asciiFrame(0, 1, 'F', {0x97}), ZR_E_STATUS(0x97)},
        {asciiFrame(0, 1, 'F', {0xF3}), ZR_E_STATUS(0xF3)},
        {asciiFrame(0, 1, 'R', {}), ZR_E_UNEXPECTED},
        {asciiFrame(0, 1, 'I', {0x81}), ZR_E_STATUS(0x81)},
    };
    for (const Case& c : cases) {
        // Each row installs a new device on the handle, so writes() holds only this row's frames.
        ScriptedDevice dev(handle, ackThen(c.answer));
        EXPECT_EQ(ZR_Init(handle, 0x1234), c.init) << hex(c.answer);
        // The parameter 0x1234 goes out as four ASCII hex digits, right after the letter at byte
        // 5.
        EXPECT_EQ(hex(Bytes(dev.writes()[0].begin() + 6, dev.writes()[0].begin() + 10)),
                  "31323334");
    }
}

TEST_F(Frames, EchoOfOwnFrameIsSkipped) {
    for (int binary = 0; binary < 2; ++binary) {
        ZR_SetBinaryMode(handle, binary);
        // The rule runs inside each write, so the echo arrives before the Q and the host must pass
        // over its own frame.
        ScriptedDevice dev(handle, [binary](ScriptedDevice& d, const Bytes& w) {
            d.queue(w);  // the line echoes what the host sent
            d.queue(binary ? binaryFrame(0, 1, 'Q', {}) : asciiFrame(0, 1, 'Q', {}));
        });
        EXPECT_EQ(ZR_S(handle, 'T', nullptr, 0, 1, nullptr), 0) << binary;
        // Skipping the echo costs no repeat.
        EXPECT_EQ(ZR_GetRepeats(handle), 0);
    }
}

TEST_F(Frames, RefusalEndsAtOnceAndIsCounted) {
    ScriptedDevice dev(handle,
                       [](ScriptedDevice& d, const Bytes&) { d.queue(asciiFrame(0, 1, 'q', {})); });
    // A lowercase q from the device is a refusal. The host acknowledges it, stops without
    // resending and reports ZR_E_CHECKSUM.
    EXPECT_EQ(ZR_S(handle, 'T', nullptr, 0, 1, nullptr), ZR_E_CHECKSUM);
    EXPECT_EQ(dev.writes().size(), 2u);  // the frame and the acknowledgement of "q"
    EXPECT_EQ(ZR_GetRepeats(handle), 1);
    EXPECT_EQ(ZR_GetTxErrors(handle), 1);
}

TEST_F(Frames, SilenceIsRepeatedThenTimesOut) {
    ScriptedDevice dev(handle);
    EXPECT_EQ(ZR_S(handle, 'T', nullptr, 0, 1, nullptr), ZR_E_TIMEOUT);
    // With no answer the frame is sent three times. Each wait counts one receive timeout, and the
    // whole command counts one send timeout.
    EXPECT_EQ(dev.writes().size(), 3u);
    EXPECT_EQ(ZR_GetRepeats(handle), 3);
    EXPECT_EQ(ZR_GetTxTimeouts(handle), 1);
    EXPECT_EQ(ZR_GetRxTimeouts(handle), 3);
    ZR_SetBLL4(handle, 1);  // one send per command
    dev.clearWrites();
    EXPECT_EQ(ZR_S(handle, 'T', nullptr, 0, 1, nullptr), ZR_E_TIMEOUT);
    EXPECT_EQ(dev.writes().size(), 1u);
    // Resetting clears the timeout counters.
    EXPECT_EQ(ZR_ResetErrorCount(handle), 0);
    EXPECT_EQ(ZR_GetRxTimeouts(handle) + ZR_GetTxTimeouts(handle), 0);
}

TEST_F(Frames, UncheckedModeAcceptsBadChecksumAndSendsNoAcknowledgement) {
    Bytes bad = asciiFrame(0, 1, 'A', {0x42});
    // size-2 is the second checksum digit, just before the end byte 0x04, so the data stay
    // readable but the sum fails.
    bad[bad.size() - 2] ^= 0x01;
    ScriptedDevice dev(handle, ackThen(bad));
    uint8_t answer[8];
    EXPECT_EQ(ZR_SendCommand(handle, 'V', nullptr, answer, 0, sizeof answer), ZR_E_ASCII_CHECKSUM);
    EXPECT_EQ(ZR_GetRxErrors(handle), 1);
    ZR_SetFlags(handle, ZR_FLAG_NO_CHECK);
    dev.clearWrites();
    // With ZR_FLAG_NO_CHECK the damaged answer is delivered as the letter plus 0x42, giving 2. The
    // host does not acknowledge it.
    EXPECT_EQ(ZR_SendCommand(handle, 'V', nullptr, answer, 0, sizeof answer), 2);
    EXPECT_EQ(answer[1], 0x42);
    EXPECT_EQ(dev.writes().size(), 1u);  // no "Q" went back
}

TEST_F(Frames, SizeCheckOnAAnswers) {
    // With size checking on, the first data byte must count the bytes after it. {2, 9, 9} fits and
    // yields 4, while {3, 9, 9} is refused as a checksum error.
    ZR_SetSizeCheck(handle, 1);
    uint8_t answer[8];
    ScriptedDevice good(handle, ackThen(asciiFrame(0, 1, 'A', {2, 9, 9})));
    EXPECT_EQ(ZR_SendCommand(handle, 'V', nullptr, answer, 0, sizeof answer), 4);
    // The newer device takes the handle over from good.
    ScriptedDevice bad(handle, ackThen(asciiFrame(0, 1, 'A', {3, 9, 9})));
    EXPECT_EQ(ZR_SendCommand(handle, 'V', nullptr, answer, 0, sizeof answer), ZR_E_ASCII_CHECKSUM);
}

// Every receiver against damaged input: a flipped byte, a cut frame, a
// wrong checksum, garbage before the start byte.
struct Damage {
    const char* name;
    // Takes the intact frame by value and returns the damaged copy.
    Bytes (*apply)(Bytes frame);
    // Whether the receiver should still deliver the frame.
    bool accepted;
};

const Damage kDamages[] = {
    {"intact", [](Bytes f) { return f; }, true},
    {"flipped data",
     [](Bytes f) {
         // For both encodings of this 4-byte frame the index lands on a data byte: 17/2+1 = 9 in
         // ASCII and 10/2+1 = 6 in binary.
         f[f.size() / 2 + 1] ^= 0x01;
         return f;
     },
     false},
    {"truncated",
     [](Bytes f) {
         // Drops the end byte 0x04 and the two bytes before it, so the frame never ends.
         f.resize(f.size() - 3);
         return f;
     },
     false},
    {"bad checksum",
     [](Bytes f) {
         // Flips a bit in the byte just before the end byte, which is part of the checksum.
         f[f.size() - 2] ^= 0x10;
         return f;
     },
     false},
    {"garbage first",
     [](Bytes f) {
         // Noise that holds 0x04 end bytes before the start byte 0x1F must be passed over, and the
         // frame after it is still delivered.
         f.insert(f.begin(), {0x55, 0x04, 0xFF, 0x04});
         return f;
     },
     true},
};

TEST_F(Frames, LinkReceiversRejectDamage) {
    for (int binary = 0; binary < 2; ++binary) {
        ZR_SetBinaryMode(handle, binary);
        for (const Damage& d : kDamages) {
            ScriptedDevice dev(handle);
            Bytes f = binary ? binaryFrame(0, 1, 'A', {0x11, 0x22, 0x33, 0x44})
                             : asciiFrame(0, 1, 'A', {0x11, 0x22, 0x33, 0x44});
            dev.queue(d.apply(f));
            uint8_t buf[64];
            // Receives one frame. On success the result is the length of the undamaged frame, so
            // prepended noise is not counted.
            int32_t r = ZR_R(handle, 50, 0, buf, sizeof buf);
            if (d.accepted) {
                EXPECT_EQ(r, static_cast<int32_t>(f.size())) << d.name;
                EXPECT_EQ(ZR_GetRXByte(handle, 3), 0x44) << d.name;
                // The frame in buf is followed by a zero byte.
                EXPECT_EQ(buf[r], 0);
            } else {
                // A frame that never ends times out. One that ends with a bad sum fails with the
                // checksum error of its mode.
                EXPECT_TRUE(r == ZR_E_TIMEOUT ||
                            r == (binary ? ZR_E_CHECKSUM : ZR_E_ASCII_CHECKSUM))
                    << d.name << " " << r;
            }
        }
    }
}

TEST_F(Frames, SioReceiverRejectsDamage) {
    ZR_SetSioProtocol(handle, 1);
    struct Case {
        const char* name;
        Bytes ack;
        int32_t expected;
    } cases[] = {
        {"intact", sioFrame(0x02, 0x01, 0x05, -1, {}), 'A'},
        {"bad checksum",
         [] {
             Bytes b = sioFrame(0x02, 0x01, 0x05, -1, {});
             // Byte 4 is the checksum of the acknowledgement A5 02 01 05: the sum is 0xAD and its
             // complement 0x52, so flipping a bit gives ZR_E_CHECK.
             b[4] ^= 1;
             return b;
         }(),
         ZR_E_CHECK},
        {"not for the host", sioFrame(0x02, 0x09, 0x05, -1, {}), ZR_E_HANDLE},
        {"empty", Bytes{0xA5, 0x7C}, ZR_E_HANDLE},
        {"garbage first",
         [] {
             Bytes b{0x7C, 0x33};
             Bytes f = sioFrame(0x02, 0x01, 0x05, -1, {});
             b.insert(b.end(), f.begin(), f.end());
             return b;
         }(),
         'A'},
    };
    // Each row answers the command first with its acknowledgement, then with an answer frame that
    // comes only after three empty reads. An acknowledgement addressed to 9, or one with no
    // header, gives ZR_E_HANDLE. Noise before the start byte 0xA5 is skipped.
    for (const Case& c : cases) {
        ScriptedDevice dev(handle, [&c](ScriptedDevice& d, const Bytes& w) {
            // Byte 1 of an SIO frame is its kind, and 0x02 marks an acknowledgement.
            if (w.size() > 1 && w[1] == 0x02) return;  // the host's acknowledgement
            d.queue(c.ack);
            d.queueLater(sioFrame(0x09, 0x01, 0x05, 'A', {0x7C, 0x01}));
        });
        uint8_t answer[8];
        int32_t r = ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer);
        if (c.expected == 'A') {
            // The data byte 0x7C travels escaped and the host restores it. The result is therefore
            // the letter plus two data bytes.
            EXPECT_EQ(r, 3) << c.name;
            EXPECT_EQ(answer[1], 0x7C) << c.name;
            // command, then the acknowledgement of the answer frame
            ASSERT_EQ(dev.writes().size(), 2u);
            EXPECT_EQ(hex(dev.writes()[0]), hex(sioFrame(0x09, 0x1F, 0x01, 'S', {})));
            // The host's acknowledgement goes from address 1 to the device at 5:
            // 0xA5+0x02+0x05+0x01 = 0xAD, complement 0x52.
            EXPECT_EQ(hex(dev.writes()[1]), "A5020501527C");
        } else {
            EXPECT_EQ(r, c.expected) << c.name;
        }
    }
}

// After its acknowledgement the device's line turns around (the host drops
// what comes meanwhile); a second acknowledgement there is no answer.
TEST_F(Frames, SioAnswerAfterTheTurnaroundAndNoAnswerFromAcknowledgements) {
    ZR_SetSioProtocol(handle, 1);
    Bytes early;
    ScriptedDevice dev(handle, [&early](ScriptedDevice& d, const Bytes& w) {
        if (w.size() > 1 && w[1] == 0x02) return;  // the host's acknowledgement
        d.queue(sioFrame(0x02, 0x01, 0x05, -1, {}));
        // early is captured by reference and read when the command is written, so the value set
        // below is what the device queues.
        d.queue(early);
        d.queueLater(sioFrame(0x09, 0x01, 0x05, 'A', {0x42}));
    });
    uint8_t answer[8];
    // A stray answer right behind the acknowledgement is line noise.
    early = sioFrame(0x09, 0x01, 0x05, 'X', {});
    // The X frame right after the acknowledgement is dropped. Only the answer after the turnaround
    // is delivered: the letter plus 0x42.
    EXPECT_EQ(ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer), 2);
    EXPECT_EQ(answer[0], 'A');

    dev.setRule([](ScriptedDevice& d, const Bytes& w) {
        if (w.size() > 1 && w[1] == 0x02) return;
        d.queue(sioFrame(0x02, 0x01, 0x05, -1, {}));
        d.queueLater(sioFrame(0x02, 0x01, 0x05, -1, {}));
    });
    EXPECT_EQ(ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer), ZR_E_NO_ANSWER);
}

// A device that acknowledges but never answers: each command re-initialises
// once, but only twice in a row until an answer comes.
TEST_F(Frames, RecoveryReinitialisesAtMostTwice) {
    int inits = 0;
    bool answering = false;
    ScriptedDevice dev(handle, [&](ScriptedDevice& d, const Bytes& w) {
        if (w[5] == 'Q') return;
        if (w[5] == 'I') ++inits;
        d.queue(asciiFrame(0, 1, 'Q', {}));
        if (answering) d.queue(asciiFrame(0, 1, 'A', {}));
    });
    // portFor gives the handle's port state, which transactionWithRecovery needs alongside the
    // handle.
    zr::ZRPort& port = *zr::portFor(handle);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zr::transactionWithRecovery(handle, port, 'V', nullptr, 0, 40, false),
                  ZR_E_NO_ANSWER);
    // Three failed commands lead to only two re-initialisations, because the third finds the limit
    // reached.
    EXPECT_EQ(inits, 2);
    answering = true;
    // The answer letter is returned. The answer also resets the limit, so the next failure
    // re-initialises again.
    EXPECT_EQ(zr::transactionWithRecovery(handle, port, 'V', nullptr, 0, 40, false), 'A');
    answering = false;
    EXPECT_EQ(zr::transactionWithRecovery(handle, port, 'V', nullptr, 0, 40, false),
              ZR_E_NO_ANSWER);
    EXPECT_EQ(inits, 3);
}

// The re-initialisation answered with an odd status (0x21, a positive
// signed byte): the command was still not carried out.
TEST_F(Frames, AnOddStatusToTheReinitialisationIsStillNoAnswer) {
    ScriptedDevice dev(handle, [](ScriptedDevice& d, const Bytes& w) {
        if (w[5] == 'Q') return;
        d.queue(asciiFrame(0, 1, 'Q', {}));
        if (w[5] == 'I') d.queue(asciiFrame(0, 1, 'I', {0x21}));
    });
    zr::ZRPort& port = *zr::portFor(handle);
    EXPECT_EQ(zr::transactionWithRecovery(handle, port, 'V', nullptr, 0, 40, false),
              ZR_E_NO_ANSWER);
}

TEST_F(Frames, IdleCallbackAbortsTheWait) {
    ScriptedDevice dev(handle);
    // The callback receives the elapsed milliseconds and keeps the wait going while it returns
    // nonzero. Once 5 ms have passed it returns 0 and the read is aborted.
    ZR_SetIdleFunc([](int32_t elapsed) -> int32_t { return elapsed < 5 ? 1 : 0; });
    EXPECT_EQ(ZR_R(handle, 0, 0, nullptr, 0), ZR_E_ABORTED);
    // Setting a callback returns the one now installed, so clearing it yields nullptr. Clearing
    // also stops it from aborting later waits.
    EXPECT_EQ(ZR_SetIdleFunc(nullptr), nullptr);
}

}  // namespace
