// The library frame through the C interface: device handles, settings,
// versions and forwarders that need no device on the other end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "handles.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

namespace {

constexpr int32_t kNoPort = 500;

class FrameTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Handles 0 to 31 cover both the device slots and the first image handles, so every test
        // starts with empty tables.
        for (int h = 0; h < 32; ++h) VX_CloseHandle(h);
    }
};

TEST_F(FrameTest, DeviceTableFillsAndRefuses) {
    // The 16 device slots are filled in order, from 0 to 15.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(VX_GetDeviceHandle(kNoPort), i);
    // Full: refused before any Zorlink32 handle is taken.
    const int32_t freeTrack = GetTrackHandle(-1, -1);
    // GetTrackHandle(-1, -1) reveals the next free Zorlink32 handle; closing it again lets the
    // next step check that the refused open took none.
    ASSERT_GE(freeTrack, 16);
    CloseZRHandle(freeTrack);
    EXPECT_EQ(VX_GetDeviceHandle(kNoPort), VX_E_HANDLE);
    // The same number comes back, which proves the full table refused before any Zorlink32 handle
    // was used.
    EXPECT_EQ(GetTrackHandle(-1, -1), freeTrack);
    CloseZRHandle(freeTrack);

    EXPECT_EQ(VX_CloseHandle(3), 0);
    EXPECT_EQ(VX_CloseHandle(3), VX_E_HANDLE);
    // The lowest free slot, 3, is reused; the extended call sets OPOS mode and the baud rate,
    // while slot 4 keeps the defaults of 19200 and no OPOS.
    EXPECT_EQ(VX_GetDeviceHandleEx(kNoPort, 9600, 1), 3);
    EXPECT_TRUE(vendrix::Device(3)->IsOpos());
    EXPECT_EQ(vendrix::Device(3)->GetBaud(), 9600);
    EXPECT_FALSE(vendrix::Device(4)->IsOpos());
    EXPECT_EQ(vendrix::Device(4)->GetBaud(), 19200);
}

TEST_F(FrameTest, PortThatDoesNotOpenLeavesTheSlotFree) {
    testsupport::TempDir dir;
    // The port name in the config file points to a file that does not exist, so opening the port
    // fails.
    std::ofstream(dir / "ports.conf") << "COM6 = " << (dir / "missing-tty").string() << "\n";
    setenv("ZORLINK32_PORTS", (dir / "ports.conf").c_str(), 1);
    EXPECT_EQ(VX_GetDeviceHandle(5), VX_E_OPEN);
    unsetenv("ZORLINK32_PORTS");
    // The failed open left slot 0 free, so the next device takes it.
    EXPECT_EQ(VX_GetDeviceHandle(kNoPort), 0);
}

TEST_F(FrameTest, EachDeviceHasItsOwnHandles) {
    const int32_t a = VX_GetDeviceHandle(kNoPort);
    const int32_t b = VX_GetDeviceHandle(kNoPort);
    const CPrinterDriver* da = vendrix::Device(a);
    const CPrinterDriver* db = vendrix::Device(b);
    EXPECT_NE(da->GetCommHandle(), db->GetCommHandle());
    EXPECT_NE(da->GetTrackHandle(), db->GetTrackHandle());
    EXPECT_GE(da->GetTrackHandle(), 16);

    // Track forwarders reach the device's own track.
    EXPECT_EQ(VX_SetSerialNumber(a, 4711), ZR_SetSerialNumber(da->GetTrackHandle(), 4711));
    EXPECT_EQ(VX_GetSerialNumber(a), 4711);
    // Device b has a separate track, so the serial number set on a does not show there.
    EXPECT_NE(VX_GetSerialNumber(b), 4711);
    // Comm forwarders reach the device's own comm handle.
    EXPECT_EQ(VX_GetAckTimeout(a), ZR_GetAckTimeout(da->GetCommHandle()));
    // The write time-out answers the acknowledge time-out.
    EXPECT_EQ(VX_GetWriteTimeout(a), VX_GetAckTimeout(a));
    // No port: the link functions answer what Zorlink32 answers without one.
    EXPECT_EQ(VX_SetTone(a, 1, 1, 1, 0), ZR_SetTone(da->GetCommHandle(), 1, 1, 1, 0));
    // Functions that always answer 0.
    EXPECT_EQ(VX_SetPortTimeout(a, 100), 0);
    EXPECT_EQ(VX_SetPortTimeout(17, 100), VX_E_HANDLE);

    // Bad handles, and handles of the other kind.
    const int32_t image = VX_GetImageHandle(nullptr);
    // The list holds a negative number, the first number past the device slots, a number far out
    // of range, an image handle and an unused slot; each one is refused by every forwarder.
    for (int32_t bad : {-1, 16, 99, image, b + 1}) {
        EXPECT_EQ(VX_SetTone(bad, 1, 1, 1, 0), VX_E_HANDLE) << bad;
        EXPECT_EQ(VX_GetSerialNumber(bad), VX_E_HANDLE) << bad;
        EXPECT_EQ(VX_SetConstants(bad, 7, 1), VX_E_HANDLE) << bad;
    }
    // An image function given a device handle is refused.
    EXPECT_EQ(VX_RemoveVars(a), VX_E_HANDLE);
    EXPECT_EQ(VX_ReadTicketTrack(a, image), VX_E_HANDLE);
}

TEST_F(FrameTest, SettingsAndVersions) {
    EXPECT_EQ(VX_GetVersionNumber(), 583);
    EXPECT_EQ(VX_GetVENDRIXVersion(), 583);
    EXPECT_EQ(VX_GetZORLINKVersion(), ZR_GetZORLINKVersion());
    EXPECT_EQ(VX_SetVendorID(12), 0);

    const int32_t d = VX_GetDeviceHandle(kNoPort);
    // SetConstants stores the pair both as the global values and in the device; COMP reads back
    // the same value as COID.
    EXPECT_EQ(VX_SetConstants(d, 9, 1234), 0);
    EXPECT_EQ(VX_GetGlobalAPID(), 9);
    EXPECT_EQ(VX_GetGlobalCOID(), 1234);
    EXPECT_EQ(VX_GetGlobalCOMP(), 1234);
    EXPECT_EQ(vendrix::Device(d)->GetConstantA(), 9);
    EXPECT_EQ(vendrix::Device(d)->GetConstantB(), 1234);
    // SetZRConstants also replaces the global application ID.
    EXPECT_EQ(VX_SetZRConstants(d, 7, 1), 0);
    EXPECT_EQ(VX_GetGlobalAPID(), 7);

    char text[128] = "unchanged";
    EXPECT_EQ(VX_GetErrorText(d, text), 0);
    EXPECT_STREQ(text, ZR_GetErrorText(vendrix::Device(d)->GetCommHandle()));
    EXPECT_EQ(VX_GetErrorText(20, text), VX_E_HANDLE);

    EXPECT_EQ(VX_SetText(0, "Foto aufnehmen"), 0);
    // Dialog texts take indexes 0 to 9 and at most 512 characters; 513 characters, index 10 or -1
    // are refused.
    EXPECT_EQ(VX_SetText(9, std::string(512, 'x').c_str()), 0);
    EXPECT_EQ(VX_SetText(9, std::string(513, 'x').c_str()), VX_E_TEXT);
    EXPECT_EQ(VX_SetText(10, "x"), VX_E_TEXT);
    EXPECT_EQ(VX_SetText(-1, "x"), VX_E_TEXT);
    EXPECT_EQ(vendrix::State().dialogTexts[0], "Foto aufnehmen");
}

TEST_F(FrameTest, ConvertingForwardersKeepTheirState) {
    const int32_t d = VX_GetDeviceHandle(kNoPort);
    CPrinterDriver* dev = vendrix::Device(d);
    VX_SetReadingDevice(d, 4);
    EXPECT_EQ(dev->GetReadingDevice(), 4);
    VX_EnableSpeedOptimizing(d, 1);
    EXPECT_EQ(dev->IsSpeedOptimizing(), 1);
    dev->SetInPrintPosition(true);
    // Tray mode 2 marks the tray as used and clears the print position; mode 0 clears the tray
    // flag again.
    VX_GetTicket(d, 2);
    EXPECT_TRUE(dev->IsTrayUsed());
    EXPECT_FALSE(dev->IsInPrintPosition());
    VX_GetTicket(d, 0);
    EXPECT_FALSE(dev->IsTrayUsed());
    dev->SetInPrintPosition(true);
    // Both exit calls take the ticket out of the print position.
    VX_ExitTicket(d);
    EXPECT_FALSE(dev->IsInPrintPosition());
    dev->SetInPrintPosition(true);
    VX_ExitTicketEx(d, 1);
    EXPECT_FALSE(dev->IsInPrintPosition());

    int32_t value = 0;
    EXPECT_LT(VX_GetIData(d, 1, &value), 0);  // no data mask: Zorlink32's error
    char name[64];
    // Mask 99 is refused by the library itself, with its own code, before Zorlink32 is asked.
    EXPECT_EQ(VX_GetMaskName(d, 99, name), VX_E_NO_DATA_MASK);
}

}  // namespace
