// Reader commands against device-sim over a pseudo-terminal: the frames the
// simulated reader receives and what it answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devicesim/device_sim.h"
#include "zorlink32.h"

namespace {

class ReaderSim : public ::testing::Test {
  protected:
    // The port map variable is set first so that the open which follows finds the simulator's
    // pseudo-terminal.
    void SetUp() override {
        ::setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ASSERT_EQ(ZR_OpenPort(handle, 0, 19200), 0);
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    // Lines of "show" starting with `key`.
    std::vector<std::string> shown(const std::string& key) {
        std::vector<std::string> out;
        for (const std::string& line : sim.command("show"))
            if (line.rfind(key + " ", 0) == 0) out.push_back(line.substr(key.size() + 1));
        return out;
    }

    devicesim::DeviceSim sim;
    int32_t handle = -1;
};

TEST_F(ReaderSim, LampsAndSwitchesInBothForms) {
    EXPECT_EQ(ZR_SetLED(handle, 250, 1, 2, 3), 0);
    EXPECT_EQ(ZR_SetSwitch(handle, 3, 200), 0);
    // From here on the same requests go out in the other form, as frames 2 and 3 show.
    ZR_SetZRNew(handle, 1);
    EXPECT_EQ(ZR_SetLED(handle, 250, 4, 5, 6), 0);
    EXPECT_EQ(ZR_SetSwitch(handle, 3, 100), 0);
    // 256 is refused before anything is sent: only four frames reach the reader.
    EXPECT_EQ(ZR_SetSwitch(handle, 3, 256), ZR_E_SWITCH);

    const auto frames = sim.receivedCommands();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].letter, 'U');
    // The expected frames pin lamp 250 as 50 in the 'U' form and as 2, 50 in the 'u' form, and the
    // show list reads them back as lamps 50 and 250.
    EXPECT_EQ(frames[0].data, (std::vector<uint8_t>{50, 1, 2, 3}));
    EXPECT_EQ(frames[2].letter, 'u');
    EXPECT_EQ(frames[2].data, (std::vector<uint8_t>{2, 50, 4, 5, 6}));
    EXPECT_EQ(frames[1].data, (std::vector<uint8_t>{1, 200}));
    EXPECT_EQ(frames[3].data, (std::vector<uint8_t>{1, 1, 100}));
    EXPECT_EQ(shown("led"), (std::vector<std::string>{"50 010203", "250 040506"}));
    EXPECT_EQ(shown("switch"), (std::vector<std::string>{"1 200", "3 100"}));
}

TEST_F(ReaderSim, KeypadOptionsAndInputs) {
    sim.command("keys 47#");
    EXPECT_EQ(ZR_KeyboardRead(handle), 3);
    EXPECT_EQ(ZR_GetKey(handle, 0), '4');
    EXPECT_EQ(ZR_GetKey(handle, 2), '#');
    // Keys are indexed from 0 to count - 1, so index 3 of three keys is out of range.
    EXPECT_EQ(ZR_GetKey(handle, 3), ZR_E_KEY_INDEX);
    EXPECT_EQ(ZR_KeyboardRead(handle), 0);  // the buffer was emptied
    EXPECT_EQ(ZR_GetKey(handle, 0), ZR_E_KEY_INDEX);

    EXPECT_EQ(ZR_SetAckTimeout(handle, 30), 0);
    EXPECT_EQ(ZR_SetWriteTimeout(handle, 25), 0);
    EXPECT_EQ(ZR_SetCommMode(handle, 2), 0);
    EXPECT_EQ(ZR_GetAckTimeout(handle), 30);
    EXPECT_EQ(ZR_GetWriteTimeout(handle), 25);
    EXPECT_EQ(ZR_GetCommMode(handle), 2);
    sim.command("option 6 163");  // 0xA3
    // The expected 0xA5 is the stored 0xA3 with the bits of mask 0x0F replaced by 0x05: 0xA0 |
    // 0x05.
    EXPECT_EQ(ZR_ConfigFlags(handle, 0x05, 0x0F), 0xA5);

    sim.command("inputs 5A");
    EXPECT_EQ(ZR_GetInput(handle), 0x5A);
    ZR_SetZRNew(handle, 1);
    // The input byte reads the same in both command forms.
    EXPECT_EQ(ZR_GetInput(handle), 0x5A);
}

TEST_F(ReaderSim, IdentityChipsAndKeys) {
    EXPECT_EQ(ZR_GetDeviceID(handle), 4711);
    sim.fault("status 97 on=D");
    // While the reader answers the 'D' request with status 97, the call returns 1000 instead of an
    // error code.
    EXPECT_EQ(ZR_GetDeviceID(handle), 1000);
    const char* version = ZR_GetVersion(handle, 0);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version), "Readomat SIM V5.80");

    EXPECT_EQ(ZR_SetupChips(handle), 0);
    EXPECT_EQ(shown("chips"), (std::vector<std::string>{"0F080B0D0E18191A1D1E1F1502030701"}));
    EXPECT_EQ(ZR_SetSecurity(handle, "7A9B5E6D48"), 0);
    EXPECT_EQ(shown("security-key"), (std::vector<std::string>{"7A9B5E6D48"}));
    // A null key clears it: the show list holds one empty entry.
    EXPECT_EQ(ZR_SetSecurity(handle, nullptr), 0);
    EXPECT_EQ(shown("security-key"), (std::vector<std::string>{""}));

    // Status scripting: the reader refuses the chip list once.
    sim.fault("status 97 on=C");
    EXPECT_EQ(ZR_SetupChips(handle), ZR_E_STATUS(0x97));
    // The refusal is not repeated, so the second call succeeds.
    EXPECT_EQ(ZR_SetupChips(handle), 0);
}

TEST_F(ReaderSim, ServiceCallsAndMemory) {
    const uint8_t page[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(ZR_F(handle, 8, 4, page, 7394), 0);
    uint8_t words[8] = {};
    EXPECT_EQ(ZR_U(handle, 2, 2, words), 8);
    EXPECT_EQ(words[0], 0xDE);
    EXPECT_EQ(words[3], 0xEF);
    EXPECT_EQ(ZR_SX(handle, 7394), 0);
    EXPECT_EQ(ZR_K(handle, 7394), 0);

    uint8_t answer[16];
    const uint8_t data[3] = {1, 2, 3};
    // The simulated answer is as long as the request, and its third byte equals the third byte
    // sent.
    EXPECT_EQ(ZR_SendApplication(handle, data, answer, 3, sizeof answer), 3);
    EXPECT_EQ(answer[2], 3);

    uint8_t block[64] = {};
    EXPECT_EQ(ZR_EnterBoot(handle), 0);
    // 0x40 is the 64-byte block; the simulator counts one block received during the boot session.
    EXPECT_EQ(ZR_SendBootData(handle, 0x40, block), 0);
    EXPECT_EQ(ZR_ExitBoot(handle), 0);
    EXPECT_EQ(shown("boot-blocks"), (std::vector<std::string>{"1"}));
}

}  // namespace
