// The library's waits run on the clock a test installs: a printer that
// stays busy is asked for a minute of the manual clock, at no real cost.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "frame/settings.h"
#include "wire_device.h"
#include "zorlink32.h"

namespace {

TEST(InstalledClock, BusyPrinterIsGivenUpOnTheInstalledClock) {
    common::ManualClock clock;
    zr::installClock(&clock);
    const int32_t handle = GetCommHandle();
    ASSERT_GE(handle, 0);
    {
        wiretest::LptPrinter printer(handle);
        printer.statusAnswers.assign(100000, "8004");  // busy, again and again
        EXPECT_EQ(ZR_GetErrorStatusTimed(handle, 60000), ZR_E_PRINTER_READY);
        EXPECT_GE(clock.Slept(), 60000);
        EXPECT_LT(printer.statusAnswers.size(), 100000u);  // asked between the pauses
    }
    ZR_CloseHandle(handle);
    zr::installClock(nullptr);
    EXPECT_EQ(&zr::clock(), &common::SystemClock());
}

}  // namespace
