// Printing coders against device-sim: the USB coder over its packet socket
// (trays, printing position, strobe times, printed faces as PNG files,
// firmware versions) and the OPOS coder over a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devicesim/device_sim.h"
#include "zorlink32.h"

namespace {

// Runs the simulator's show command and returns, for each line that starts with key and a space,
// the rest of that line. rfind at position 0 only tests the prefix, and an empty vector means the
// key was not shown.
std::vector<std::string> shown(devicesim::DeviceSim& sim, const std::string& key) {
    std::vector<std::string> out;
    for (const std::string& line : sim.command("show"))
        if (line.rfind(key + " ", 0) == 0) out.push_back(line.substr(key.size() + 1));
    return out;
}

// Only the USB channel of the simulator runs; the TCP and pseudo-terminal channels stay off.
devicesim::DeviceSimOptions usbOnly() {
    devicesim::DeviceSimOptions o;
    o.tcp = false;
    o.pty = false;
    o.usb = true;
    return o;
}

class UsbCoderSim : public ::testing::Test {
  protected:
    // ZORLINK32_PORTS must name the simulator's port map before the handle opens the port. The
    // output directory is set first so that printed faces are written into the simulator's
    // temporary directory.
    void SetUp() override {
        ::setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
        sim.command("output " + sim.tempDir().string());
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ASSERT_EQ(ZR_OpenPort(handle, 401, 0), 0);
    }
    // TearDown runs before the members are destroyed, so the handle is closed while the simulator
    // is still alive.
    void TearDown() override { ZR_CloseHandle(handle); }

    devicesim::DeviceSim sim{usbOnly()};
    int32_t handle = -1;
};

TEST_F(UsbCoderSim, TraysFeedPrintAndEject) {
    EXPECT_EQ(ZR_GetNumOfTrays(handle), 2);
    // No card is in the printing position until a tray has fed one.
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 0);
    EXPECT_EQ(ZR_ChooseTray(handle, 2, 1), 0);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 1);
    EXPECT_EQ(shown(sim, "trays"), (std::vector<std::string>{"50 49"}));

    // Strobe times are kept by the library and go with the print.
    EXPECT_EQ(ZR_SetStrobeTime(handle, 120), 0);
    EXPECT_EQ(ZR_GetStrobeTime(handle), 120);
    EXPECT_EQ(ZR_ClearLayer(handle), 0);
    EXPECT_EQ(ZR_DrawText(handle, 40, 60, 0, 2, 0, 1, "Saisonkarte"), 0);
    EXPECT_EQ(ZR_DrawRect(handle, 20, 20, 900, 580, 3), 0);
    EXPECT_EQ(ZR_DrawBarcode(handle, 100, 500, 0, 60, "12345678"), 0);
    // One byte per dot for a 200 by 100 image, with every third dot set.
    std::vector<uint8_t> dots(200 * 100, 0);
    for (size_t i = 0; i < dots.size(); i += 3) dots[i] = 1;
    EXPECT_EQ(ZR_DrawImage(handle, 400, 0, 200, 100, dots.data()), 0);
    EXPECT_EQ(ZR_PrintTicket(handle), 0);
    // The pair reads as print and erase strobe: 120 was set here, and the erase test shows 0 140
    // after an erase at 140.
    EXPECT_EQ(shown(sim, "strobe"), (std::vector<std::string>{"120 100"}));
    EXPECT_EQ(shown(sim, "image-slices"), (std::vector<std::string>{"3"}));
    const auto png = shown(sim, "last-png");
    ASSERT_EQ(png.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(png[0]));
    // The printed face must exist as a file of more than 1000 bytes.
    EXPECT_GT(std::filesystem::file_size(png[0]), 1000u);

    EXPECT_EQ(ZR_ExitTicketEx(handle, 101), 0);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 0);
    EXPECT_EQ(shown(sim, "ejected"), (std::vector<std::string>{"1"}));
}

TEST_F(UsbCoderSim, EmptyTrayAndErrorsComeBackAsCodes) {
    // Tray 1 is made empty. Choosing it fails with ZR_E_DEVICE(4), and so does printing without a
    // card.
    sim.command("trays 0 5");
    EXPECT_EQ(ZR_ChooseTray(handle, 1, 1), ZR_E_DEVICE(4));  // retried once, still empty
    EXPECT_EQ(ZR_PrintTicket(handle), ZR_E_DEVICE(4));       // no card to print on
    // The injected USB error 0A fails exactly one poll, as ZR_E_DEVICE(10). The next poll
    // succeeds.
    sim.fault("usberror 0A");
    char buffer[64] = {};
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -1), ZR_E_DEVICE(10));
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -1), 0);
    EXPECT_STREQ(buffer, "0580 2019 0102 4711");
    // Selector -2 returns a different first group than -1; the remaining groups are the same.
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -2), 0);
    EXPECT_STREQ(buffer, "01A0 2019 0102 4711");
    EXPECT_EQ(ZR_GetHeadTemperature(handle), 57);
    EXPECT_EQ(ZRO_HasOperatingTemperature(handle), 1);
}

TEST_F(UsbCoderSim, EraseFeedsManuallyAndUsesTheEraseStrobe) {
    EXPECT_EQ(ZR_SetEraseStrobeTime(handle, 140), 0);
    // With all arguments zero the erase uses only the erase strobe, so the print strobe shows 0.
    EXPECT_EQ(ZR_EraseTicket(handle, 0, 0, 0), 0);
    EXPECT_EQ(shown(sim, "erased"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(shown(sim, "strobe"), (std::vector<std::string>{"0 140"}));
    EXPECT_EQ(shown(sim, "last-feed"), (std::vector<std::string>{"2"}));
    sim.command("scan 4006381");
    char buffer[32] = {};
    // ZR_ReadBarcode returns the length of the scanned code, here 7 digits.
    EXPECT_EQ(ZR_ReadBarcode(handle, 0, 0, 0, 0, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "4006381");
}

TEST(OposCoderSim, PrintsThroughAtCommands) {
    devicesim::DeviceSimOptions o;
    o.tcp = false;
    // Binary frames in bll4 mode over the simulator's pseudo-terminal. The OPOS switch is set
    // before the port is opened.
    o.frames = "binary";
    o.mode = "bll4";
    devicesim::DeviceSim sim(o);
    ::setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
    const int32_t h = GetCommHandle();
    ASSERT_GE(h, 0);
    ASSERT_EQ(ZR_SetOpos(h, 1), 0);
    ASSERT_EQ(ZR_OpenPort(h, 0, 9600), 0);

    EXPECT_EQ(ZRO_SetPreheating(h, 1), 0);
    int32_t temperature = 0;
    // Polls at most ten times for operating temperature, then requires at least 57 degrees
    // regardless.
    for (int i = 0; i < 10 && ZRO_HasOperatingTemperature(h) == 0; ++i)
        temperature = ZRO_GetHeadTemperature(h);
    EXPECT_GE(ZRO_GetHeadTemperature(h), 57);
    (void)temperature;
    EXPECT_EQ(ZRO_ClearLayer(h), 0);
    EXPECT_EQ(ZRO_DrawText(h, 10, 20, 1, 2, 3, "Tageskarte"), 0);
    EXPECT_EQ(ZRO_DrawBarcode(h, 30, 40, 0, 50, "0042"), 0);
    // A three-digit barcode is rejected as odd before anything is sent, so the simulator records
    // only the "0042" barcode.
    EXPECT_EQ(ZRO_DrawBarcode(h, 30, 40, 0, 50, "042"), ZR_E_BARCODE_ODD);
    EXPECT_EQ(ZRO_Print(h), 0);
    EXPECT_EQ(ZR_SetStrobeTime(h, 120), 0);
    // 151 is above the erase strobe limit, so only the print strobe of 120 reaches the coder,
    // shown as 120 0.
    EXPECT_EQ(ZR_SetEraseStrobeTime(h, 151), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZRO_EraseTicket(h), 0);
    EXPECT_EQ(ZRO_ExitTicket(h), 0);
    EXPECT_EQ(shown(sim, "opos-printed"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(shown(sim, "opos-last"),
              (std::vector<std::string>{"text 10 20 Tageskarte", "barcode 30 40 0042"}));
    EXPECT_EQ(shown(sim, "opos-strobe"), (std::vector<std::string>{"120 0"}));
    EXPECT_EQ(shown(sim, "opos-ejected"), (std::vector<std::string>{"1"}));
    // The frames were binary, the baud rate forced to 38400 by OPOS mode.
    const auto frames = sim.receivedCommands();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().form, "binary");
    ZR_CloseHandle(h);
}

}  // namespace
