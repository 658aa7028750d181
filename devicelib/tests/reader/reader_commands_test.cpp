// Reader commands on the wire: each function's exact frame in both command
// forms, and the argument checks that must send nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link_device_test.h"
#include "wire_device.h"
#include "zorlink32.h"

using wiretest::Bytes;
using wiretest::Command;
using wiretest::LinkDevice;

namespace {

// Checks the exact command each reader function puts on the link in the older and newer command
// sets, chosen with ZR_SetZRNew. It also checks that argument errors stop a call before anything
// is sent. Most cases compare the letter and data the link device records in commands, and the LED
// test compares a whole ASCII frame built with asciiFrame. Each table entry runs on its own: the
// recorded commands are cleared and the command set is switched before the call, and exactly one
// command must follow.
class ReaderWire : public wiretest::LinkDeviceTest {};

struct WireCase {
    const char* name;
    bool newer;
    std::function<int32_t(int32_t)> call;
    Command expected;
};

Bytes bootBlock() {
    Bytes b(64);
    // The block counts up from 0, so any shift or cut in the boot data shows in the comparison.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

// head is taken by value and tail is appended, giving a new run for the expected data.
Bytes with(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(ReaderWire, LedFrameIsExactOnTheWire) {
    ASSERT_EQ(ZR_SetLED(handle, 250, 1, 2, 3), 0);
    ASSERT_EQ(device->frames.size(), 1u);
    // ASCII frame to address 1 from 0: "U" with 50, 1, 2, 3.
    EXPECT_EQ(device->frames[0], wiretest::asciiFrame(1, 0, 'U', {50, 1, 2, 3}));

    ZR_SetZRNew(handle, 1);
    ASSERT_EQ(ZR_SetLED(handle, 250, 1, 2, 3), 0);
    // In the newer set the LED command is 'u', with a 2 in front of the same four bytes.
    EXPECT_EQ(device->frames[1], wiretest::asciiFrame(1, 0, 'u', {2, 50, 1, 2, 3}));
}

TEST_F(ReaderWire, EachCommandSendsItsLetterAndData) {
    const Bytes block = bootBlock();
    const uint8_t appData[3] = {7, 8, 9};
    const uint8_t page[3] = {9, 8, 7};
    // Traced from the calls: the password's two 16-bit values go high byte first as 0x12, 0x34,
    // 0xAB, 0xCD. The key string is read as hex pairs in either case, so "9b" becomes 0x9B. ZR_S1
    // with 8856 sends only the first four key bytes, and boot data sends 0x0140 high byte first,
    // then the 64-byte block.
    const WireCase cases[] = {
        {"tone", false, [](int32_t h) { return ZR_SetTone(h, 1, 3, 3, 0); }, {'T', {1, 3, 3, 0}}},
        {"switch older", false, [](int32_t h) { return ZR_SetSwitch(h, 3, 7); }, {'B', {1, 7}}},
        {"switch newer", true, [](int32_t h) { return ZR_SetSwitch(h, 3, 7); }, {'B', {1, 1, 7}}},
        {"baud rate", false, [](int32_t h) { return ZR_SetBaudrate(h, 5); }, {'O', {1, 5}}},
        {"address", false, [](int32_t h) { return ZR_SetDeviceAddress(h, 9); }, {'O', {2, 9}}},
        {"ack time-out", false, [](int32_t h) { return ZR_SetAckTimeout(h, 30); }, {'O', {3, 30}}},
        {"write time-out",
         false,
         [](int32_t h) { return ZR_SetWriteTimeout(h, 25); },
         {'O', {4, 25}}},
        {"comm mode", false, [](int32_t h) { return ZR_SetCommMode(h, 2); }, {'O', {7, 2}}},
        {"password",
         false,
         [](int32_t h) { return ZR_SetPassword(h, 0x1234, 0xABCD); },
         {'H', {0x12, 0x34, 0xAB, 0xCD}}},
        {"chips",
         false,
         [](int32_t h) { return ZR_SetupChips(h); },
         {'C', {15, 8, 11, 13, 14, 24, 25, 26, 29, 30, 31, 21, 2, 3, 7, 1}}},
        {"security key",
         false,
         [](int32_t h) { return ZR_SetSecurity(h, "7A9b5E6D48"); },
         {'b', {1, 0x7A, 0x9B, 0x5E, 0x6D, 0x48}}},
        {"security reset", false, [](int32_t h) { return ZR_SetSecurity(h, nullptr); }, {'b', {2}}},
        {"short key",
         false,
         [](int32_t h) { return ZR_S1(h, "7A9B5E6D48", 8856); },
         {'b', {1, 0x7A, 0x9B, 0x5E, 0x6D}}},
        {"keypad clear", false, [](int32_t h) { return ZR_KeyboardClear(h); }, {'V', {0}}},
        {"keypad off", false, [](int32_t h) { return ZR_KeyboardDisable(h); }, {'V', {2}}},
        {"boot newer", true, [](int32_t h) { return ZR_EnterBoot(h); }, {'a', {1}}},
        {"boot data",
         false,
         [&](int32_t h) { return ZR_SendBootData(h, 0x0140, block.data()); },
         {'y', with({0x01, 0x40}, block)}},
        {"S0", false, [](int32_t h) { return ZR_S0(h, 7394); }, {'b', {2}}},
        {"SX", false, [](int32_t h) { return ZR_SX(h, 7394); }, {'X', {}}},
        {"page write",
         false,
         [&](int32_t h) { return ZR_F(h, 0x1E5, 3, page, 7394); },
         {'W', {0x01, 0xC0, 0x25, 3, 9, 8, 7, 'W'}}},
        {"V", false, [&](int32_t h) { return ZR_V(h, appData, 3, 7394, 500); }, {'v', {7, 8, 9}}},
    };
    // SetPassword fails unless the answer comes under its own letter, so an 'H' answer is set for
    // the whole table.
    device->answer('H', wiretest::Answer{'H', {0x80}});
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        device->commands.clear();
        ZR_SetZRNew(handle, c.newer ? 1 : 0);
        EXPECT_EQ(c.call(handle), 0);
        ASSERT_EQ(device->commands.size(), 1u);
        EXPECT_EQ(device->commands[0], c.expected);
    }
}

TEST_F(ReaderWire, InputUsesTheFormOfTheCommandSet) {
    device->answer('C', wiretest::Answer{'C', {0x5A}});
    device->answer('W', wiretest::Answer{'W', {0xA5}});
    // The older set reads the input with 'C' and the newer set with 'W', both without data. The
    // answer's byte is the result.
    EXPECT_EQ(ZR_GetInput(handle), 0x5A);
    ZR_SetZRNew(handle, 1);
    EXPECT_EQ(ZR_GetInput(handle), 0xA5);
    ASSERT_EQ(device->commands.size(), 2u);
    EXPECT_EQ(device->commands[0], (Command{'C', {}}));
    EXPECT_EQ(device->commands[1], (Command{'W', {}}));
}

TEST_F(ReaderWire, OlderBootCommandsGoWithAcknowledgementOnly) {
    device->answer('x', std::function<std::optional<wiretest::Answer>(const Command&)>(
                            [](const Command&) { return std::nullopt; }));
    device->answer('z', std::function<std::optional<wiretest::Answer>(const Command&)>(
                            [](const Command&) { return std::nullopt; }));
    device->answer('e', std::function<std::optional<wiretest::Answer>(const Command&)>(
                            [](const Command&) { return std::nullopt; }));
    // 'x', 'z' and 'e' get no answer, yet each call returns 0, so in the older set these commands
    // wait only for the link acknowledgement.
    EXPECT_EQ(ZR_EnterBoot(handle), 0);
    EXPECT_EQ(ZR_ExitBoot(handle), 0);
    EXPECT_EQ(ZR_K(handle, 7394), 0);
    ASSERT_EQ(device->commands.size(), 3u);
    EXPECT_EQ(device->commands[0].letter, 'x');
    EXPECT_EQ(device->commands[1].letter, 'z');
    EXPECT_EQ(device->commands[2].letter, 'e');
}

TEST_F(ReaderWire, ArgumentChecksSendNothing) {
    const uint8_t data[64] = {};
    uint8_t big[255] = {};
    // Each check must stop before sending. Refused cases are switch values of 256 or -1, keys of 9
    // or 11 characters, the page write at 30 with 4 bytes, boot address 0x41, 255 bytes of
    // application data, and handle 99.
    struct Check {
        const char* name;
        std::function<int32_t()> call;
        int32_t expected;
    } checks[] = {
        {"switch value", [&] { return ZR_SetSwitch(handle, 3, 256); }, ZR_E_SWITCH},
        {"negative switch value", [&] { return ZR_SetSwitch(handle, 3, -1); }, ZR_E_SWITCH},
        {"short key", [&] { return ZR_S1(handle, "123456789", 7394); }, ZR_E_SHORT},
        {"long key", [&] { return ZR_S1(handle, "123456789AB", 7394); }, ZR_E_PRINTER_VALUE},
        {"key without code", [&] { return ZR_S1(handle, "123456789A", 1234); }, 0},
        {"page overflow", [&] { return ZR_F(handle, 30, 4, data, 7394); }, ZR_E_PAGE},
        {"page without code", [&] { return ZR_F(handle, 0, 4, data, 7393); }, 0},
        {"boot alignment", [&] { return ZR_SendBootData(handle, 0x41, data); }, ZR_E_PAGE},
        {"application length", [&] { return ZR_SendApplication(handle, big, nullptr, 255, 0); },
         ZR_E_TOO_LONG},
        {"K without code", [&] { return ZR_K(handle, 0); }, 0},
        {"S0 without code", [&] { return ZR_S0(handle, 8856); }, 0},
        {"SX without code", [&] { return ZR_SX(handle, 1); }, 0},
        {"D without code", [&] { return ZR_D(handle, 1, 100); }, 0},
        {"V without code", [&] { return ZR_V(handle, data, 3, 2, 100); }, 0},
        {"invalid handle", [&] { return ZR_SetTone(99, 1, 1, 1, 1); }, ZR_E_HANDLE},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        // The "without code" entries return 0 like a success, so only the empty command list at
        // the end shows they sent nothing.
        EXPECT_EQ(c.call(), c.expected);
    }
    EXPECT_TRUE(device->commands.empty());
}

}  // namespace
