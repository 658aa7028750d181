// A plain reader on a serial port never receives printer commands.
#include <gtest/gtest.h>

#include <functional>

#include "wire_device.h"
#include "zorlink32.h"

namespace {

// Checks that, on a handle whose link device plays a plain reader, each printer call in the list
// returns 0 and writes nothing to the wire, and that the handle still reports itself as a Readomat
// with ticket status 1.
TEST(ReaderOnlyHandle, PrinterFunctionsSendNothingAndAnswerZero) {
    const int32_t h = GetCommHandle();
    ASSERT_GE(h, 0);
    {
        wiretest::LinkDevice device(h, false);
        char text[64] = {};
        int32_t values[4] = {};
        // The arguments are ordinary printer values. Strobe time 49 must also answer 0 here,
        // although a USB printer refuses it with ZR_E_PRINTER_VALUE.
        const uint8_t dots[32] = {1};
        const std::function<int32_t()> calls[] = {
            [&] { return ZR_WaitForReady(h, 100); },
            [&] { return ZR_GetErrorStatus(h); },
            [&] { return ZR_GetPrinterStatus(h); },
            [&] { return ZR_ResetPrinter(h); },
            [&] { return ZR_SwitchReadomat(h, 1); },
            [&] { return ZR_ClearLayer(h); },
            [&] { return ZR_DrawText(h, 1, 2, 0, 1, 0, 0, "x"); },
            [&] { return ZR_DrawBarcode(h, 1, 2, 0, 30, "123"); },
            [&] { return ZR_DrawLine(h, 1, 2, 3, 4); },
            [&] { return ZR_DrawImage(h, 0, 0, 16, 2, dots); },
            [&] { return ZR_PrintTicket(h); },
            [&] { return ZR_EraseTicket(h, 1, 0, 10); },
            [&] { return ZR_GetTicket(h, 1); },
            [&] { return ZR_ExitTicket(h); },
            [&] { return ZR_ChooseTray(h, 2, 1); },
            [&] { return ZR_SetStrobeTime(h, 49); },
            [&] { return ZR_SetTicketTimeout(h, 99); },
            [&] { return ZR_GetStrobeTime(h); },
            [&] { return ZR_GetNumOfTrays(h); },
            [&] { return ZR_IsInPrintingPosition(h); },
            [&] { return ZR_PollPrinterVersion(h, text, sizeof text, -1); },
            [&] { return ZR_ReadBarcode(h, 1, 2, 3, 4, text, sizeof text); },
            [&] { return ZR_ReadHeadResistances(h, values, 4); },
            [&] { return ZRO_Print(h); },
            [&] { return ZRO_DrawText(h, 1, 2, 3, 4, 5, "x"); },
            [&] { return ZRO_SetPreheating(h, 1); },
        };
        for (size_t i = 0; i < std::size(calls); ++i) {
            // The index names which entry of calls failed.
            SCOPED_TRACE(i);
            EXPECT_EQ(calls[i](), 0);
        }
        EXPECT_TRUE(device.pipe.written.empty());
        EXPECT_EQ(ZR_IsReadomat(h), 1);
        EXPECT_EQ(ZRO_GetTicketStatus(h), 1);
    }
    // The inner block destroys the link device before the handle is closed.
    ZR_CloseHandle(h);
}

}  // namespace
