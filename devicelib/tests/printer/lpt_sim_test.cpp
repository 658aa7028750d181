// A parallel-port printer of device-sim, reached as LPT1 through the
// pseudo-terminal of its "lpt" channel: status loop with busy answers and
// printer errors, queries, versions, barcode reads and the reader switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devicesim/device_sim.h"
#include "testsupport/test_paths.h"
#include "zorlink32.h"

namespace {

std::string shown(devicesim::DeviceSim& sim, const std::string& key) {
    for (const std::string& line : sim.command("show"))
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "<none>";
}

class LptPrinterSim : public ::testing::Test {
  protected:
    // The simulator opens its parallel-port channel as a pseudo-terminal at link; TCP and the
    // plain pseudo-terminal channel stay off.
    static devicesim::DeviceSimOptions options(const std::string& link) {
        devicesim::DeviceSimOptions o;
        o.tcp = false;
        o.pty = false;
        o.extraArgs = {"--lpt", link};
        return o;
    }
    // Writes a one-line port map that sends LPT1 to the simulator's link. The map is exported
    // before GetCommHandle.
    void SetUp() override {
        const std::string map = (dir / "ports.conf").string();
        std::ofstream(map) << "LPT1 = " << link << "\n";
        ::setenv("ZORLINK32_PORTS", map.c_str(), 1);
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ASSERT_EQ(ZR_OpenPort(handle, 301, 0), 0);
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    // Declaration order matters: link is built from dir and the simulator from link, so these
    // three members must stay in this order.
    testsupport::TempDir dir;
    std::string link = (dir / "lpt1").string();
    devicesim::DeviceSim sim{options(link)};
    int32_t handle = -1;
};

TEST_F(LptPrinterSim, StatusLoopWithBusyAndErrors) {
    EXPECT_EQ(ZR_GetErrorStatus(handle), 0);
    // Five busy answers are absorbed by the status loop, which keeps asking until the busy counter
    // reaches 0.
    sim.command("lpt-busy 5");
    EXPECT_EQ(ZR_GetErrorStatus(handle), 0);
    EXPECT_EQ(shown(sim, "lpt-busy"), "0");
    // An injected printer error is reported once, with its full text, then the next status is 0
    // again.
    sim.command("lpt-error 1234 Papierstau");
    EXPECT_EQ(ZR_GetErrorStatus(handle), ZR_E_DEVICE(1234));
    EXPECT_STREQ(ZR_GetErrorText(handle), "1234 Papierstau");
    EXPECT_EQ(ZR_GetErrorStatus(handle), 0);
    EXPECT_EQ(ZR_GetPrinterStatus(handle) & 0x90, 0x90);
}

TEST_F(LptPrinterSim, PrintingAndTransport) {
    EXPECT_EQ(ZR_ClearLayer(handle), 0);
    EXPECT_EQ(ZR_DrawText(handle, 10, 20, 0, 2, 0, 1, "Wochenkarte"), 0);
    // The last thing the simulator received is the status query "KE" that follows each drawing
    // command.
    EXPECT_EQ(shown(sim, "lpt-last"), "KE");  // the status follows each command
    EXPECT_EQ(ZR_DrawBarcode(handle, 1, 2, 0, 40, "1234"), 0);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 0);
    EXPECT_EQ(ZR_GetTicket(handle, 1), 0);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 1);
    EXPECT_EQ(ZR_GetTicketPosition(handle), 1);
    EXPECT_EQ(ZR_PrintTicket(handle), 0);
    EXPECT_EQ(shown(sim, "lpt-printed"), "1");
    EXPECT_EQ(ZR_ExitTicket(handle), 0);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 0);
}

TEST_F(LptPrinterSim, QueriesVersionsAndBarcode) {
    EXPECT_EQ(ZR_SetStrobeTime(handle, 120), 0);
    EXPECT_EQ(ZR_GetStrobeTime(handle), 120);
    // 160 exceeds the erase strobe limit; the rejected value is not kept, and the erase strobe
    // stays at 100.
    EXPECT_EQ(ZR_SetEraseStrobeTime(handle, 160), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZR_GetEraseStrobeTime(handle), 100);
    EXPECT_EQ(ZR_GetHeadTemperature(handle), 61);
    EXPECT_EQ(ZRO_HasOperatingTemperature(handle), 1);
    EXPECT_EQ(ZR_GetNumOfTrays(handle), 2);
    sim.command("lpt-value 15 7");
    EXPECT_EQ(ZR_GetPrinterProperty(handle), 7);

    char buffer[64] = {};
    EXPECT_GT(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -1), 0);
    EXPECT_STREQ(buffer, "2019-05-02");
    EXPECT_GT(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, 2), 0);
    EXPECT_STREQ(buffer, "LPT-FW 2.80");

    sim.command("lpt-barcode 400638133393");
    EXPECT_EQ(ZR_ReadBarcode(handle, 1, 2, 40, 4, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "400638133393");
    EXPECT_EQ(ZR_IsMemoryExtension(handle), 0);

    int32_t values[20] = {};
    // Only 16 values come back although there is room for 20. Each value is a signed byte.
    EXPECT_EQ(ZR_ReadHeadResistances(handle, values, 20), 16);
    EXPECT_EQ(values[0], 0x10);
    EXPECT_EQ(values[8], -16);  // 0xF0 as a signed byte

    // The answer to the readiness "KE" in front of a query may come late;
    // it must not be taken for the head resistances.
    sim.command("lpt-answer-delay 200");
    std::fill(std::begin(values), std::end(values), 0);
    EXPECT_EQ(ZR_ReadHeadResistances(handle, values, 20), 16);
    EXPECT_EQ(values[0], 0x10);
    sim.command("lpt-answer-delay 0");

    // Switching the built-in reader on and off is reflected by the simulator's lpt-reader entry.
    EXPECT_EQ(ZR_SwitchReadomat(handle, 1), 0);
    EXPECT_EQ(shown(sim, "lpt-reader"), "on");
    EXPECT_EQ(ZR_SwitchReadomat(handle, 0), 0);
    EXPECT_EQ(shown(sim, "lpt-reader"), "off");
}

}  // namespace
