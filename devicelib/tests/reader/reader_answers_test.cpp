// How reader answers become results: the status rule, the device number,
// option reads, configuration flags, keypad and application answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/handles.h"
#include "link_device_test.h"
#include "wire_device.h"
#include "zorlink32.h"

using wiretest::Answer;
using wiretest::Bytes;
using wiretest::Command;
using wiretest::LinkDevice;

namespace {

// Checks how the reader path turns answers from the link device into return values and into the
// last error reported by GetZRError. Each test scripts answers per command letter with
// device->answer, either as a fixed answer or one built from the command received. It then calls a
// library function and checks the result, the commands sent, and where needed state kept on the
// handle, such as stored keys or the directory reuse time. The rules covered are answers under the
// command's own letter versus an 'F' status, 0x80 as success, fixed results for some answers, and
// length checks on copied data.
class ReaderAnswers : public wiretest::LinkDeviceTest {};

TEST_F(ReaderAnswers, DeviceNumberRules) {
    // A four-byte 'D' answer is read big-endian. All ones gives 1, and 'F' with 0x97 gives 1000.
    // Every error case returns 0, so only GetZRError tells them apart.
    struct Case {
        Answer answer;
        int32_t id;
        int32_t lastError;
    } cases[] = {
        {{'D', {0x12, 0x34, 0x56, 0x78}}, 0x12345678, 0},
        {{'D', {0xFF, 0xFF, 0xFF, 0xFF}}, 1, 0},
        {{'F', {0x97}}, 1000, 0},                   // status 0x97: no number of its own
        {{'F', {0x81}}, 0, ZR_E_STATUS(0x81)},      // other status: an error
        {{'X', {1, 2, 3, 4}}, 0, ZR_E_UNEXPECTED},  // wrong answer letter
        {{'F', {0x80}}, 0, ZR_E_UNEXPECTED},        // success without a number
    };
    for (const Case& c : cases) {
        device->answer('D', c.answer);
        EXPECT_EQ(ZR_GetDeviceID(handle), c.id);
        EXPECT_EQ(GetZRError(), c.lastError);
    }
    EXPECT_EQ(device->commands.back(), (Command{'D', {}}));
}

TEST_F(ReaderAnswers, VersionTextIsTheAnswerData) {
    const std::string text = "Readomat V5.80";
    device->answer('S', Answer{'S', Bytes(text.begin(), text.end())});
    // The version request sends its argument as its only data byte, and the answer data is
    // returned as the text.
    const char* version = ZR_GetVersion(handle, 3);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version), text);
    EXPECT_EQ(GetZRError(), 0);
    EXPECT_EQ(device->commands.back(), (Command{'S', {3}}));

    device->answer('S', Answer{'R', {}});
    // An answer under another letter gives a null pointer, with the reason left in GetZRError.
    EXPECT_EQ(ZR_GetVersion(handle, 0), nullptr);
    EXPECT_EQ(GetZRError(), ZR_E_UNEXPECTED);
}

TEST_F(ReaderAnswers, StatusRuleAndNegativeOrZero) {
    device->answer('C', Answer{'C', {0x97}});
    // Under its own letter, setup succeeds only with 0x80. 0x97 becomes a status error, and an 'F'
    // answer is also read as a status.
    EXPECT_EQ(ZR_SetupChips(handle), ZR_E_STATUS(0x97));
    device->answer('C', Answer{'C', {0x80}});
    EXPECT_EQ(ZR_SetupChips(handle), 0);
    device->answer('C', Answer{'F', {0xF3}});
    EXPECT_EQ(ZR_SetupChips(handle), ZR_E_STATUS(0xF3));  // a refusal, not 100
    // "Negative or 0": a command answered under its own letter is done,
    // whatever the byte; a failing "F" status is an error.
    device->answer('T', Answer{'T', {0x97}});
    EXPECT_EQ(ZR_SetTone(handle, 1, 2, 3, 4), 0);
    device->answer('T', Answer{'F', {0x97}});
    EXPECT_EQ(ZR_SetTone(handle, 1, 2, 3, 4), ZR_E_STATUS(0x97));
    device->answer('T', Answer{'R', {}});
    EXPECT_EQ(ZR_SetTone(handle, 1, 2, 3, 4), ZR_E_UNEXPECTED);
}

TEST_F(ReaderAnswers, PasswordWantsItsOwnLetter) {
    device->answer('H', Answer{'H', {0x80}});
    EXPECT_EQ(ZR_SetPassword(handle, 1, 2), 0);
    device->answer('H', Answer{'F', {0x80}});
    // Here an 'F' answer counts as the wrong letter even with 0x80, and an 'H' answer still has
    // its status checked.
    EXPECT_EQ(ZR_SetPassword(handle, 1, 2), ZR_E_UNEXPECTED);
    device->answer('H', Answer{'H', {0x97}});
    EXPECT_EQ(ZR_SetPassword(handle, 1, 2), ZR_E_STATUS(0x97));
}

TEST_F(ReaderAnswers, OptionReadsAndWriteTimeout) {
    // The answer is ten times the option number sent, which shows that option 1 is the ack
    // time-out, 2 the write time-out and 4 the comm mode.
    device->answer('P', [](const Command& c) {
        return std::optional<Answer>(Answer{'P', {static_cast<uint8_t>(c.data[0] * 10)}});
    });
    EXPECT_EQ(ZR_GetAckTimeout(handle), 10);
    EXPECT_EQ(ZR_GetWriteTimeout(handle), 20);
    EXPECT_EQ(ZR_GetCommMode(handle), 40);
    device->answer('P', Answer{'F', {0x80}});
    EXPECT_EQ(ZR_GetCommMode(handle), ZR_E_UNEXPECTED);

    EXPECT_EQ(ZR_SetWriteTimeout(handle, 25), 0);
    // A successful write time-out of 25 also stores ten times that value, 250, in the port's
    // reader.directoryReuseMs.
    EXPECT_EQ(zr::portFor(handle)->reader.directoryReuseMs, 250);
    device->answer('O', Answer{'F', {0x81}});
    EXPECT_EQ(ZR_SetWriteTimeout(handle, 7), ZR_E_STATUS(0x81));
    // A refused write leaves the stored value as it was.
    EXPECT_EQ(zr::portFor(handle)->reader.directoryReuseMs, 250);
}

TEST_F(ReaderAnswers, ConfigFlagsChangeOnlyTheMaskedBits) {
    uint8_t flags = 0xA3;
    device->answer('P', [&](const Command&) {
        return std::optional<Answer>(Answer{'P', {flags}});
    });
    device->answer('O', [&](const Command& c) {
        // The 'O' handler keeps whatever option 6 writes, so the next 'P' read returns the new
        // flags.
        if (c.data.size() == 2 && c.data[0] == 6) flags = c.data[1];
        return std::optional<Answer>(Answer{'F', {0x80}});
    });
    EXPECT_EQ(ZR_ConfigFlags(handle, 0, 0), 0xA3);
    // A zero mask reads once and writes nothing.
    ASSERT_EQ(device->commands.size(), 1u);

    // 0xA3 with its low four bits replaced by 5 gives 0xA5. The call reads option 3, writes option
    // 6, reads again, and returns that last read.
    EXPECT_EQ(ZR_ConfigFlags(handle, 0x05, 0x0F), 0xA5);
    ASSERT_EQ(device->commands.size(), 4u);
    EXPECT_EQ(device->commands[1], (Command{'P', {3}}));
    EXPECT_EQ(device->commands[2], (Command{'O', {6, 0xA5}}));
    EXPECT_EQ(device->commands[3], (Command{'P', {3}}));
}

TEST_F(ReaderAnswers, KeypadKeysComeFromTheLastRead) {
    device->answer('V', Answer{'V', {3, '1', '2', '#'}});
    // The first answer byte is the key count and the keys follow it. The read itself sends 'V'
    // with 1.
    EXPECT_EQ(ZR_KeyboardRead(handle), 3);
    EXPECT_EQ(device->commands.back(), (Command{'V', {1}}));
    EXPECT_EQ(ZR_GetKey(handle, 0), '1');
    EXPECT_EQ(ZR_GetKey(handle, 2), '#');
    // Indexes run from 0 to count minus 1, so 3 and -1 are refused.
    EXPECT_EQ(ZR_GetKey(handle, 3), ZR_E_KEY_INDEX);
    EXPECT_EQ(ZR_GetKey(handle, -1), ZR_E_KEY_INDEX);
    // Another command in between does not change the keys.
    EXPECT_EQ(ZR_SetTone(handle, 1, 1, 1, 1), 0);
    EXPECT_EQ(ZR_GetKey(handle, 1), '2');

    device->answer('V', Answer{'V', {0}});
    EXPECT_EQ(ZR_KeyboardRead(handle), 0);
    // An empty read leaves no keys, so index 0 is refused as well.
    EXPECT_EQ(ZR_GetKey(handle, 0), ZR_E_KEY_INDEX);
}

TEST_F(ReaderAnswers, ApplicationAnswersAreCopied) {
    const uint8_t data[2] = {0x11, 0x22};
    uint8_t answer[8] = {};
    device->answer('A', Answer{'A', {1, 2, 3}});
    EXPECT_EQ(ZR_SendApplication(handle, data, answer, 2, sizeof answer), 3);
    EXPECT_EQ(Bytes(answer, answer + 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(device->commands.back(), (Command{'A', {0x11, 0x22}}));
    // A 3-byte answer into a 3-byte buffer is refused with ZR_E_SHORT, while 8 bytes were enough.
    EXPECT_EQ(ZR_SendApplication(handle, data, answer, 2, 3), ZR_E_SHORT);

    device->answer('A', Answer{'B', {1}});
    EXPECT_EQ(ZR_SendApplication(handle, data, answer, 2, sizeof answer), ZR_E_UNEXPECTED);

    // With size check the length byte goes in front and is not copied back.
    ZR_SetSizeCheck(handle, 1);
    device->answer('A', Answer{'A', {2, 0xAA, 0xBB}});
    // The length 2 goes in front of the command data, and the answer's first byte, also 2, is
    // dropped before copying.
    EXPECT_EQ(ZR_SendApplication(handle, data, answer, 2, sizeof answer), 2);
    EXPECT_EQ(device->commands.back(), (Command{'A', {2, 0x11, 0x22}}));
    EXPECT_EQ(Bytes(answer, answer + 2), (Bytes{0xAA, 0xBB}));
}

TEST_F(ReaderAnswers, ApplicationWithoutBufferAwaitsNoAnswer) {
    device->answer('A', std::function<std::optional<Answer>(const Command&)>(
                            [](const Command&) { return std::nullopt; }));
    const uint8_t data[1] = {5};
    // With no answer buffer and size 0, the call returns once the command is out, although the
    // handler never answers.
    EXPECT_EQ(ZR_SendApplication(handle, data, nullptr, 1, 0), 0);

    // An answer that comes later is read with ZR_ReadApplication.
    device->sendUnsolicited(Answer{'A', {9, 8}});
    uint8_t buffer[4] = {};
    // The later answer is read within 500 ms. A second read finds nothing and times out after 50
    // ms.
    EXPECT_EQ(ZR_ReadApplication(handle, buffer, sizeof buffer, 500), 2);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(ZR_ReadApplication(handle, buffer, sizeof buffer, 50), ZR_E_TIMEOUT);
}

TEST_F(ReaderAnswers, MemoryReadWantsFourBytesPerWord) {
    uint8_t buffer[16] = {};
    device->answer('5', Answer{'5', {1, 2, 3, 4, 5, 6, 7, 8}});
    // Two words at 4 need eight answer bytes. Seven bytes give ZR_E_TOO_LONG, and another letter
    // gives ZR_E_UNEXPECTED.
    EXPECT_EQ(ZR_U(handle, 4, 2, buffer), 8);
    EXPECT_EQ(device->commands.back(), (Command{'5', {4, 2}}));
    EXPECT_EQ(buffer[7], 8);
    device->answer('5', Answer{'5', {1, 2, 3, 4, 5, 6, 7}});
    EXPECT_EQ(ZR_U(handle, 4, 2, buffer), ZR_E_TOO_LONG);
    device->answer('5', Answer{'6', {1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(ZR_U(handle, 4, 2, buffer), ZR_E_UNEXPECTED);
}

TEST_F(ReaderAnswers, ServiceCallDWaitsForACarrierThenWrites) {
    device->answer('L', [&](const Command& c) -> std::optional<Answer> {
        // 'L' with 1, 1, 8 gets no direct answer, and every other 'L' is acknowledged with 'F'
        // 0x80.
        if (c.data == Bytes{1, 1, 8}) return std::nullopt;  // the carrier comes later
        return Answer{'F', {0x80}};
    });
    // The reader reports a carrier once it is enabled.
    device->pipe.onWrite = [&, inner = device->pipe.onWrite](const Bytes& run) {
        inner(run);
        // The wrapper keeps the device's own write handling, then sends an unsolicited 'L' answer
        // after the first 'L'. The pushed '-' raises the command count to two, so this happens
        // only once.
        if (device->commands.size() == 1 && device->commands[0].letter == 'L') {
            device->sendUnsolicited(Answer{'L', {1, 2, 3}});
            device->commands.push_back(Command{'-', {}});  // mark: sent once
        }
    };
    EXPECT_EQ(ZR_D(handle, 7394, 1000), 0);
    ASSERT_GE(device->commands.size(), 3u);
    // The order is the enabling 'L', the marker, then the 'J' write, so the write follows the
    // carrier with no command in between.
    EXPECT_EQ(device->commands[0], (Command{'L', {1, 1, 8}}));
    EXPECT_EQ(device->commands[2],
              (Command{'J', {1, 1, 'a', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(ReaderAnswers, ServiceCallDTimesOutWithNoCard) {
    device->answer('L', [&](const Command& c) -> std::optional<Answer> {
        if (c.data == Bytes{1, 1, 8}) return std::nullopt;
        return Answer{'F', {0x80}};
    });
    // With only 100 ms and no carrier, ZR_D returns ZR_E_NO_CARD.
    EXPECT_EQ(ZR_D(handle, 7394, 100), ZR_E_NO_CARD);
    // No write after a time-out; the reader was switched off again.
    for (const Command& c : device->commands) EXPECT_NE(c.letter, 'J');
}

}  // namespace
