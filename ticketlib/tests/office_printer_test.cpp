// Office printers behind a device handle: PDF files and print queues.
#include <gtest/gtest.h>

#include "handles.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

namespace {

// Each test opens a device handle on no port, reaches its driver directly and closes the handle
// afterwards.
class OfficePrinter : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    int32_t device = -1;

    void SetUp() override {
        device = VX_GetDeviceHandle(CPrinterDriver::kNoPort);
        ASSERT_GE(device, 0);
    }
    void TearDown() override { VX_CloseHandle(device); }
    CPrinterDriver& driver() { return *vendrix::Device(device); }
};

// A name ending in .pdf, in any letter case, makes the device write that file; the driver and
// device names become the path while the port stays LPT1.
TEST_F(OfficePrinter, PdfNameWritesThatFile) {
    const std::string pdf = (dir / "Tickets.PDF").string();
    ASSERT_EQ(VX_PrintToWindowsDevice(device, pdf.c_str()), 0);
    EXPECT_TRUE(driver().IsWindowsPrinter());
    ASSERT_NE(driver().GetPrinterDC(), nullptr);
    EXPECT_EQ(driver().GetPrinterDC()->kind(), PrinterContext::Kind::PdfFile);
    EXPECT_EQ(driver().GetPrinterDC()->target(), pdf);
    EXPECT_EQ(driver().GetDriverName(), pdf);
    EXPECT_EQ(driver().GetDeviceName(), pdf);
    EXPECT_EQ(driver().GetPortName(), "LPT1");
}

// The text before the colon is taken as the port and the rest as the printer.
TEST_F(OfficePrinter, PortBeforeAColonIsTheRawPort) {
    const std::string pdf = (dir / "card.pdf").string();
    ASSERT_EQ(VX_PrintToWindowsDevice(device, ("LPT2:" + pdf).c_str()), 0);
    EXPECT_EQ(driver().GetPortName(), "LPT2");
    EXPECT_EQ(driver().GetDeviceName(), pdf);
    EXPECT_EQ(driver().GetPrinterDC()->target(), pdf);
}

// A name matching no printer, a PDF in a missing folder, a bare extension and an empty name all
// fail and leave no printer context.
TEST_F(OfficePrinter, UnknownPrintersAreRefused) {
    for (const std::string& name : {std::string("Kein solcher Drucker"),
                                   (dir / "missing" / "x.pdf").string(), std::string(".pdf"),
                                   std::string()}) {
        EXPECT_EQ(VX_PrintToWindowsDevice(device, name.c_str()), VX_E_OPEN) << name;
        EXPECT_EQ(driver().GetPrinterDC(), nullptr) << name;
    }
    EXPECT_EQ(VX_PrintToWindowsDevice(device, nullptr), VX_E_OPEN);
    // 15 is not an open device handle.
    EXPECT_EQ(VX_PrintToWindowsDevice(15, "x.pdf"), VX_E_HANDLE);  // no such device
}

}  // namespace
