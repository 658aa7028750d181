// OPOS printers: binary link frames with the "@" sub-commands, head
// temperature, ticket status, preheating and strobe times.
#include <gtest/gtest.h>

#include <functional>

#include "frame/handles.h"
#include "wire_device.h"
#include "zorlink32.h"

using wiretest::Answer;
using wiretest::Bytes;
using wiretest::Command;

namespace {

class OposPrinter : public ::testing::Test {
  protected:
    // OPOS mode is set before the binary link device attaches to the handle. TearDown detaches the
    // device before the handle is closed.
    void SetUp() override {
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ASSERT_EQ(ZR_SetOpos(handle, 1), 0);
        device.emplace(handle, /*binary=*/true);
    }
    void TearDown() override {
        device.reset();
        ZR_CloseHandle(handle);
    }
    int32_t handle = -1;
    std::optional<wiretest::LinkDevice> device;
};

// Each call sends exactly one frame. Drawing and transport use '@' with a sub-command letter, and
// strobe times use '+'. Coordinates go high byte first (0x102 becomes 1, 2), text ends with CR LF
// and a zero byte, and the barcode height 0x150 appears as 1, 0x50. The preheat argument 5 is sent
// as 1.
TEST_F(OposPrinter, PrinterCommandsAreAtFrames) {
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> call;
        Command expected;
    } cases[] = {
        {"print", [](int32_t h) { return ZRO_Print(h); }, {'@', {'I'}}},
        {"clear", [](int32_t h) { return ZRO_ClearLayer(h); }, {'@', {'F'}}},
        {"erase", [](int32_t h) { return ZRO_EraseTicket(h); }, {'@', {'f'}}},
        {"eject", [](int32_t h) { return ZRO_ExitTicket(h); }, {'@', {'O'}}},
        {"preheat", [](int32_t h) { return ZRO_SetPreheating(h, 5); }, {'a', {1}}},
        {"text",
         [](int32_t h) { return ZRO_DrawText(h, 0x102, 0x203, 4, 5, 6, "Hi"); },
         {'@', {'T', 1, 2, 2, 3, 4, 5, 0, 6, 1, 'H', 'i', '\r', '\n', 0}}},
        {"barcode",
         [](int32_t h) { return ZRO_DrawBarcode(h, 10, 20, 1, 0x150, "0042"); },
         {'@', {'B', 0, 10, 0, 20, 1, 0, 0, 0, 1, 0x50, 0, 0, '0', '0', '4', '2', '\r', 0}}},
        {"strobe", [](int32_t h) { return ZR_SetStrobeTime(h, 120); }, {'+', {'L', 120, 0}}},
        {"erase strobe",
         [](int32_t h) { return ZR_SetEraseStrobeTime(h, 90); },
         {'+', {'D', 90, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->commands.clear();
        EXPECT_EQ(c.call(handle), 0);
        // A call that sent two frames, or none, fails here before the frame content is compared.
        ASSERT_EQ(device->commands.size(), 1u);
        EXPECT_EQ(device->commands[0], c.expected);
    }
}

TEST_F(OposPrinter, ChecksAndKindRules) {
    // OPOS barcodes must have an even number of digits and contain digits only.
    EXPECT_EQ(ZRO_DrawBarcode(handle, 0, 0, 0, 10, "123"), ZR_E_BARCODE_ODD);
    EXPECT_EQ(ZRO_DrawBarcode(handle, 0, 0, 0, 10, "12A4"), ZR_E_BARCODE_CHAR);
    EXPECT_EQ(ZR_SetEraseStrobeTime(handle, 151), ZR_E_PRINTER_VALUE);
    // This MM print strobe call returns 0 without sending a frame.
    EXPECT_EQ(ZR_SetMMPrintStrobeTime(handle, 100), 0);  // kept, not sent
    EXPECT_EQ(ZR_GetEraseStrobeTime(handle), 151);
    // Printing goes through the ZRO_ functions; the parallel/USB ones send nothing.
    EXPECT_EQ(ZR_ClearLayer(handle), 0);
    EXPECT_EQ(ZR_GetTicket(handle, 1), 0);
    // With this reading device set, the OPOS eject sends no frame either, and ZR_IsReadomat
    // reports 0.
    zr::portFor(handle)->reader.readingDevice = 40;  // a reading device other than 20
    EXPECT_EQ(ZRO_ExitTicket(handle), 0);
    EXPECT_TRUE(device->commands.empty());
    EXPECT_EQ(ZR_IsReadomat(handle), 0);
}

TEST_F(OposPrinter, TemperatureAndTicketStatus) {
    // The second answer byte, 61, is returned as the temperature.
    device->answer('c', Answer{'c', {0x80, 61, 1}});
    EXPECT_EQ(ZRO_GetHeadTemperature(handle), 61);
    EXPECT_EQ(ZRO_HasOperatingTemperature(handle), 1);
    device->answer('T', Answer{'T', {0}});
    EXPECT_EQ(ZRO_GetTicketStatus(handle), 0);
    EXPECT_EQ(device->commands.back(), (Command{'T', {}}));
    // An 'F' answer to the temperature query turns its status byte into ZR_E_STATUS(0x97).
    device->answer('c', Answer{'F', {0x97}});
    EXPECT_EQ(ZRO_GetHeadTemperature(handle), ZR_E_STATUS(0x97));
}

// Without OPOS mode, the ZRO_ calls return 0 and send no frame, even over a binary link.
TEST(OposOff, ZroFunctionsDoNothingWithoutOposMode) {
    const int32_t h = GetCommHandle();
    ASSERT_GE(h, 0);
    ZR_SetBinaryMode(h, 1);
    {
        wiretest::LinkDevice device(h, true);
        EXPECT_EQ(ZRO_Print(h), 0);
        EXPECT_EQ(ZRO_GetHeadTemperature(h), 0);
        EXPECT_EQ(ZRO_HasOperatingTemperature(h), 0);
        EXPECT_EQ(ZRO_DrawText(h, 1, 1, 1, 1, 1, "x"), 0);
        EXPECT_TRUE(device.commands.empty());
    }
    ZR_CloseHandle(h);
}

}  // namespace
