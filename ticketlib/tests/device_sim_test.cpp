// Forwarders reach the simulated device through the device's own Zorlink32
// comm handle: a real loopback connection to device-sim.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "devicesim/device_sim.h"
#include "handles.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

namespace {

class DeviceSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Opens the device on the loopback port that leads to the simulator's TCP port, so every
        // forwarder reaches device-sim.
        device_ = VX_GetDeviceHandleEx(devicesim::kLoopbackPortNumber, sim_.tcpPort(), 0);
        ASSERT_GE(device_, 0);
        // Port 500 opens no link; this device is used to show that calls without a port never
        // reach the simulator.
        unlinked_ = VX_GetDeviceHandle(500);
        ASSERT_GE(unlinked_, 0);
        // Clears the log so the frames sent while opening are not counted by the tests.
        sim_.clearLog();
    }
    void TearDown() override {
        VX_CloseHandle(device_);
        VX_CloseHandle(unlinked_);
    }
    devicesim::DeviceSim sim_;
    int32_t device_ = -1;
    int32_t unlinked_ = -1;
};

TEST_F(DeviceSimTest, ForwardersTalkThroughTheDevicesOwnLink) {
    EXPECT_EQ(VX_SetTone(device_, 1, 3, 3, 0), 0);
    int tones = 0;
    // Exactly one tone frame ('T') must arrive per VX_SetTone.
    for (const auto& frame : sim_.received()) tones += frame.letter == 'T';
    EXPECT_EQ(tones, 1);

    // The device without a port never reaches the simulator.
    sim_.clearLog();
    EXPECT_LT(VX_SetTone(unlinked_, 1, 3, 3, 0), 0);
    EXPECT_TRUE(sim_.received().empty());

    // A bad handle sends nothing either.
    EXPECT_EQ(VX_SetTone(device_ + 7, 1, 3, 3, 0), VX_E_HANDLE);
    EXPECT_TRUE(sim_.received().empty());
}

TEST_F(DeviceSimTest, VersionTextComesFromTheDevice) {
    char version[256] = {};
    ASSERT_EQ(VX_GetVersion(device_, version), 0);
    EXPECT_EQ(std::string(version), sim_.show()["version"]);
    ASSERT_EQ(VX_GetZRVersion(device_, version), 0);
    int queries = 0;
    for (const auto& frame : sim_.received()) queries += frame.letter == 'S';
    // Both version calls ask the device, so two 'S' frames arrive.
    EXPECT_EQ(queries, 2);
    // No link: Zorlink32's error comes back.
    EXPECT_LT(VX_GetVersion(unlinked_, version), 0);
}

TEST_F(DeviceSimTest, ClosingTheDeviceClosesItsPort) {
    const int32_t comm = vendrix::Device(device_)->GetCommHandle();
    ASSERT_EQ(VX_CloseHandle(device_), 0);
    // Closing the device also released its comm handle, so the Zorlink32 handle is invalid
    // afterwards.
    EXPECT_EQ(ZR_ClosePort(comm), ZR_E_HANDLE);  // the comm handle is gone
    // The freed slot can be reopened and works again at once.
    device_ = VX_GetDeviceHandleEx(devicesim::kLoopbackPortNumber, sim_.tcpPort(), 0);
    EXPECT_GE(device_, 0);
    EXPECT_EQ(VX_SetTone(device_, 1, 1, 1, 0), 0);
}

struct Report {
    int32_t action, value, percent;
};
// A global, because the callback must be a lambda without captures so that it converts to the C
// function pointer.
std::vector<Report> g_reports;

TEST_F(DeviceSimTest, ReadingWithoutACarrierReportsTheErrorAndKeepsTheVariables) {
    g_reports.clear();
    ASSERT_EQ(VX_SetProgressFunc(device_,
                                 [](int32_t action, int32_t value, int32_t percent) -> int32_t {
                                     g_reports.push_back({action, value, percent});
                                     return 1;
                                 }),
              0);
    const int32_t image = VX_GetImageHandle(nullptr);
    ASSERT_GE(image, 16);
    VX_SetTicketIData(image, 10003, 5);
    // No carrier is present, so the read fails; through the return before RemoveVars in ReadTrack,
    // variable 10003 survives.
    EXPECT_LT(VX_ReadTicketTrack(image, device_), 0);
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.back().action, PR_ERROR);
    // Every reported percentage stays within the 0 to 100 range that ReadTrack sets.
    for (const Report& r : g_reports) EXPECT_LE(r.percent, 100);
    char text[64];
    ASSERT_EQ(VX_GetTicketVariable(image, 10003, text), 0);
    EXPECT_STREQ(text, "5");
    // The read went to the simulator over the device's own link.
    EXPECT_FALSE(sim_.received().empty());
    // The first handle must be an image and the second a device; swapping either kind is refused.
    EXPECT_EQ(VX_ReadTicketTrack(image, image), VX_E_HANDLE);
    EXPECT_EQ(VX_ReadTicketTrack(device_, device_), VX_E_HANDLE);
    VX_CloseHandle(image);
}

std::vector<uint8_t> BuiltinTable() {
    std::ifstream in(BUILTIN_TDF, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DeviceSimTest, ReadingACarrierFillsTheTicketVariables) {
    // The table is read only once and kept for the rest of the process.
    static const std::vector<uint8_t> table = BuiltinTable();
    ASSERT_FALSE(table.empty());
    ZR_SetTDFImage(table.data(), 1, 1, 8000);
    // Puts a simulated carrier in front of the reader, so a track can be written and read back.
    sim_.command("carrier present 14 777");

    // Write a layer of mask 3 (application 1, company 17) onto the carrier
    // through the device's own link.
    const int32_t comm = vendrix::Device(device_)->GetCommHandle();
    SetZRConstants(1, 17);
    const int32_t dir = GetTrackHandle(-1, 0);
    ASSERT_EQ(ZR_ReadDir(comm, dir, 2000), 0);
    // Track for mask 3 with integer variable 11 set to 77; ZR_CopyDirInfo copies the directory
    // just read into it before the write.
    const int32_t written = GetTrackHandle(1, 3);
    ASSERT_EQ(SetIData(written, 11, 77), 0);
    ZR_CopyDirInfo(written, dir);
    ASSERT_EQ(ZR_WriteTrack(comm, written, nullptr, 2000), 0);
    ZR_CloseHandle(written);
    ZR_CloseHandle(dir);

    const int32_t image = VX_GetImageHandle(nullptr);
    VX_SetTicketCData(image, 4711, "gone after the read");
    // The constants must match the ones used for the write, application 1 and company 17, or the
    // carrier's data would not be read.
    ASSERT_EQ(VX_SetConstants(device_, 1, 17), 0);
    ASSERT_EQ(VX_ReadTicketTrack(image, device_), 0);
    char text[64];
    ASSERT_EQ(VX_GetTicketVariable(image, 11, text), 0);
    EXPECT_STREQ(text, "77");
    VX_GetTicketVariable(image, 4711, text);
    EXPECT_STREQ(text, "");
    // Every variable of the data mask that has a value is now a ticket variable.
    const int32_t track = vendrix::Device(device_)->GetTrackHandle();
    EXPECT_EQ(GetCurMaskNumber(track), 3);
    VX_CloseHandle(image);
}

}  // namespace
