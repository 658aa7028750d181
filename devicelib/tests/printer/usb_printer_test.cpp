// USB printers over a real packet socket: command codes, the coordinate
// and rotation rules, image packets, stored strobe times, trays, the
// printing position and the firmware version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire_device.h"
#include "zorlink32.h"

using wiretest::Bytes;
using wiretest::UsbPacket;
using Packets = std::vector<UsbPacket>;

namespace {

// Runs the library's USB printer path against a test printer on a packet socket and compares each
// packet sent with a hand-built expected packet. Expected payloads are put together from 16-bit
// little-endian values and byte runs, so coordinate and length fields read as plain numbers. The
// fixture opens the printer on a fresh handle and answers the 0x1D query from its inPosition
// field. Tests replace answers per command code with printer.answer and read the packets sent, in
// order, from printer.received. Stored settings such as strobe times, metamorphosis or speed
// optimizing are checked in the later print, image and feed packets.
Bytes le(std::initializer_list<int> values) {
    Bytes out;
    // Each value becomes two bytes, low byte first, so 600 gives 0x58, 0x02. Bits above the low 16
    // are dropped.
    for (int v : values) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

// Joins byte runs in order, so a header, its coordinates and a text can be written as separate
// pieces.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class UsbPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        ASSERT_EQ(printer.open(handle), 0);
        // No ticket in the printing position unless a test says otherwise.
        printer.answer(0x1D, [this](const UsbPacket&) {
            return Packets{{0x1E, {0, inPosition, 0, 0, 0, 0}}, {0x01, {}}};
        });
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    wiretest::UsbPrinter printer;
    int32_t handle = -1;
    uint8_t inPosition = 0;
};

TEST_F(UsbPrinterTest, DrawingCommandsTurnIntoThePrintersFrame) {
    // For rotations 0 and 3 the expected coordinates fit 640 minus y, then x. Text at (100, 40)
    // goes out as 600, 100, the point (5, 6) as 634, 5, and the bar's far edge 20 + 8 as 612. Text
    // rotation 7 keeps 100, 40, and barcode rotation 3 keeps y at 100.
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> call;
        UsbPacket expected;
    } cases[] = {
        {"clear", [](int32_t h) { return ZR_ClearLayer(h); }, {0x0A, {0x0A, 2, 0, 0, 0}}},
        {"text",
         [](int32_t h) { return ZR_DrawText(h, 100, 40, 0, 2, 9, 1, "AB"); },
         {0x0D, cat({{66}, le({600, 100}), {1, 'A', 'B', 0}})}},
        {"text rotated 3",
         [](int32_t h) { return ZR_DrawText(h, 100, 40, 3, 2, 9, 0, "A"); },
         {0x0D, cat({{2}, le({600, 100}), {0, 'A', 0}})}},
        {"text other rotation",
         [](int32_t h) { return ZR_DrawText(h, 100, 40, 7, 2, 9, 0, "A"); },
         {0x0D, cat({{2}, le({100, 40}), {7, 'A', 0}})}},
        {"barcode rotation 2",
         [](int32_t h) { return ZR_DrawBarcode(h, 50, 100, 2, 30, "1234"); },
         {0x0C, cat({{0x2A, 1, 3}, le({50, 510}), {30, 0x80, 1, 1, 0, 4, '1', '2', '3', '4'}})}},
        {"barcode rotation 0 clipped",
         [](int32_t h) { return ZR_DrawBarcode(h, 50, 10, 0, 300, "12"); },
         {0x0C, cat({{0x2A, 1, 3}, le({50, 639}), {0x2C, 0x81, 3, 1, 0, 2, '1', '2'}})}},
        {"barcode rotation 1",
         [](int32_t h) { return ZR_DrawBarcode(h, 50, 100, 1, 30, "12"); },
         {0x0C, cat({{0x2A, 1, 3}, le({50, 540}), {30, 0x80, 2, 1, 0, 2, '1', '2'}})}},
        {"barcode rotation 3",
         [](int32_t h) { return ZR_DrawBarcode(h, 50, 100, 3, 30, "123"); },
         {0x0C, cat({{0x2A, 1, 3}, le({50, 100}), {30, 0x80, 0, 1, 0, 3, '1', '2', '3'}})}},
        {"point",
         [](int32_t h) { return ZR_DrawPoint(h, 5, 6); },
         {0x10, cat({{0x19}, le({634, 5, 634, 5})})}},
        {"line",
         [](int32_t h) { return ZR_DrawLine(h, 1, 2, 3, 4); },
         {0x10, cat({{0x19}, le({638, 1, 636, 3})})}},
        {"bar",
         [](int32_t h) { return ZR_DrawBar(h, 10, 20, 30, 8); },
         {0x10, cat({{0x3B}, le({620, 10, 612, 40, 4})})}},
        {"rect",
         [](int32_t h) { return ZR_DrawRect(h, 10, 20, 30, 8, 2); },
         {0x10, cat({{0x3B}, le({620, 10, 612, 40, 2})})}},
        {"circle",
         [](int32_t h) { return ZR_DrawCircle(h, 10, 20, 5); },
         {0x10, cat({{0x27}, le({620, 10, 5})})}},
        {"eject", [](int32_t h) { return ZR_ExitTicket(h); }, {0x17, {0, 2, 0}}},
        {"eject ex", [](int32_t h) { return ZR_ExitTicketEx(h, 1203); }, {0x18, {3, 12}}},
        {"eject ex 0", [](int32_t h) { return ZR_ExitTicketEx(h, 0); }, {0x18, {1, 0}}},
        {"print",
         [](int32_t h) { return ZR_PrintTicket(h); },
         {0x11, {0, 0, 0, 0, 100, 2, 0, 100}}},
        {"print side 2",
         [](int32_t h) { return ZR_PrintTicketVerify(h, 0, 0, 2, 0, 0, ""); },
         {0x11, {0, 0, 0, 3, 100, 2, 0, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting from the earlier total allows packets from previous cases and still demands
        // exactly one new packet for each call.
        const size_t before = printer.received().size();
        EXPECT_EQ(c.call(handle), 0);
        const Packets got = printer.received();
        ASSERT_EQ(got.size(), before + 1);
        EXPECT_EQ(got.back(), c.expected);
    }
    // A 51-character barcode is refused with ZR_E_VALUE, while the short ones above pass.
    EXPECT_EQ(ZR_DrawBarcode(handle, 0, 0, 0, 10, std::string(51, '1').c_str()), ZR_E_VALUE);
}

TEST_F(UsbPrinterTest, StrobeTimesAreStoredAndSentWithEachPrint) {
    // The print strobe refuses 49 and takes 120.
    EXPECT_EQ(ZR_SetStrobeTime(handle, 49), ZR_E_PRINTER_VALUE);
    EXPECT_EQ(ZR_SetStrobeTime(handle, 120), 0);
    EXPECT_EQ(ZR_SetEraseStrobeTime(handle, 200), 0);  // USB takes the whole range
    EXPECT_EQ(ZR_SetMMPrintStrobeTime(handle, 80), 0);
    EXPECT_EQ(ZR_SetMMEraseStrobeTime(handle, 90), 0);
    EXPECT_EQ(ZR_GetStrobeTime(handle), 120);
    EXPECT_EQ(ZR_GetEraseStrobeTime(handle), 200);
    EXPECT_EQ(ZR_GetMMPrintStrobeTime(handle), 80);
    EXPECT_EQ(ZR_GetMMEraseStrobeTime(handle), 90);
    // The setters only store values and send no packet. The getters read the stored values back.
    EXPECT_TRUE(printer.received().empty());

    EXPECT_EQ(ZR_PrintTicket(handle), 0);
    // The plain print carries the print strobe, 120, in its fifth byte and 90 in its last byte.
    EXPECT_EQ(printer.received().back(), (UsbPacket{0x11, {0, 0, 0, 0, 120, 2, 0, 90}}));
    ZR_SetMetamorphosis(handle, 1);
    EXPECT_EQ(ZR_PrintTicketVerify(handle, 0, 0, 1, 0, 0, ""), 0);
    // With metamorphosis on, the fifth byte becomes the MM print strobe, 80, and the third byte
    // gains 0x20.
    EXPECT_EQ(printer.received().back(), (UsbPacket{0x11, {0, 0, 0x20, 1, 80, 2, 0, 90}}));
}

TEST_F(UsbPrinterTest, EraseFeedsClearsAndErases) {
    ZR_SetEraseStrobeTime(handle, 110);
    EXPECT_EQ(ZR_EraseTicket(handle, 0, 0, 0), 0);
    const Packets got = printer.received();
    // Erasing takes four packets in this order: the 0x1D query, a 0x17 feed, a 0x0A clear, and a
    // 0x11 print with 0x10 in its third byte and the erase strobe, 110, in its last byte.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, 0x1D);
    EXPECT_EQ(got[1], (UsbPacket{0x17, {2, 10, 0}}));
    EXPECT_EQ(got[2].code, 0x0A);
    EXPECT_EQ(got[3], (UsbPacket{0x11, {0, 0, 0x10, 0, 0x64, 2, 0, 110}}));
}

TEST_F(UsbPrinterTest, ImagePacketsCarryOnlyRowsWithInk) {
    // 20 dots wide: 2 words a row, 250 rows a packet. 300 rows: 2 packets,
    // the second one blank.
    std::vector<uint8_t> dots(20 * 300, 0);
    dots[0] = 1;       // row 0, dot 0
    dots[19] = 1;      // row 0, dot 19
    dots[20 + 8] = 1;  // row 1, dot 8
    // The header is expected to carry y as 0, although the call passes 999.
    EXPECT_EQ(ZR_DrawImage(handle, 33, 999, 20, 300, dots.data()), 0);
    Packets got = printer.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 0x0E);
    const Bytes& p = got[0].data;
    ASSERT_EQ(p.size(), 9u + 250u * 4u);
    // The header holds x, y, width and row count as 16-bit values, then a zero byte. The row count
    // is 250, the first packet's share of 300 rows.
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 9), cat({le({33, 0, 20, 250}), {0}}));
    // Ink is a cleared bit, most significant bit first. Dot 0 clears the top bit of byte 0 (0x7F).
    // Dot 19 is bit 3 of the second word and clears 0x10 in its first byte (0xEF). Dot 8 of row 1
    // clears the top bit of that row's second byte (0x7F).
    EXPECT_EQ(Bytes(p.begin() + 9, p.begin() + 17),
              (Bytes{0x7F, 0xFF, 0xEF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF}));

    // With metamorphosis blank packets go too.
    ZR_SetMetamorphosis(handle, 1);
    EXPECT_EQ(ZR_DrawImage(handle, 0, 0, 20, 300, dots.data()), 0);
    got = printer.received();
    // There are now two more packets. The last one starts at row 250 and carries the remaining 50
    // rows, although they hold no ink.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Bytes(got[2].data.begin(), got[2].data.begin() + 9),
              cat({le({0, 250, 20, 50}), {0}}));
}

TEST_F(UsbPrinterTest, TraysFeedingAndPrintingPosition) {
    // The default answer reports no ticket in position.
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 0);
    EXPECT_EQ(ZR_ChooseTray(handle, 3, 1), 0);
    // Choosing tray 3 with the second argument 1 sends a feed packet with 9, 10, 0.
    EXPECT_EQ(printer.received().back(), (UsbPacket{0x17, {9, 10, 0}}));
    ZR_EnableSpeedOptimizing(handle, 1);
    ZR_ChooseTray(handle, 4, 0);
    EXPECT_EQ(ZR_GetTicket(handle, 1), 0);
    // With speed optimizing on and tray 4 chosen, GetTicket feeds with 11, 10, 4.
    EXPECT_EQ(printer.received().back(), (UsbPacket{0x17, {11, 10, 4}}));
    EXPECT_EQ(ZR_ExitTicket(handle), 0);
    // After this setup ExitTicket sends 0x18 with 1, 0, the same packet as ExitTicketEx(h, 0), and
    // not the 0x17 eject of the drawing cases.
    EXPECT_EQ(printer.received().back(), (UsbPacket{0x18, {1, 0}}));

    inPosition = 1;
    const size_t before = printer.received().size();
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 1);
    EXPECT_EQ(ZR_GetTicket(handle, 1), 0);  // already there: no feed
    // Only two packets are added, so once the ticket is reported in place GetTicket sends a single
    // packet and no feed.
    EXPECT_EQ(printer.received().size(), before + 2);
    EXPECT_EQ(ZR_GetTicketPosition(handle), 1);
    EXPECT_EQ(ZRO_GetTicketStatus(handle), 1);

    // A 0x1F answer where 0x1E is expected makes the query fail with ZR_E_UNEXPECTED.
    printer.answer(0x1D, [](const UsbPacket&) { return Packets{{0x1F, {0, 1}}, {0x01, {}}}; });
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), ZR_E_UNEXPECTED);
}

TEST_F(UsbPrinterTest, FeedRetriesOnceAfterAJam) {
    int feeds = 0;
    printer.answer(0x17, [&](const UsbPacket&) {
        ++feeds;
        // The first feed gets an error packet carrying 4 and the retry gets one carrying 9. The
        // call stops after the second feed and reports the last error.
        return Packets{{0x03, {0, 0, feeds == 1 ? uint8_t{4} : uint8_t{9}}}};
    });
    EXPECT_EQ(ZR_GetTicket(handle, 0), ZR_E_DEVICE(9));
    EXPECT_EQ(feeds, 2);
}

TEST_F(UsbPrinterTest, TraysVersionAndBarcodeAnswers) {
    printer.answer(0x27, [](const UsbPacket&) {
        return Packets{{0x27, {0x00, 0x00, 0x10, 0x00, 0, 0, 0, 0}}, {0x01, {}}};  // bit 20
    });
    // An eight-byte answer with 0x10 in its third byte counts as 2 trays. The four-byte answer
    // after it is refused.
    EXPECT_EQ(ZR_GetNumOfTrays(handle), 2);
    printer.answer(0x27, [](const UsbPacket&) {
        return Packets{{0x27, {1, 2, 3, 4}}, {0x01, {}}};
    });
    EXPECT_EQ(ZR_GetNumOfTrays(handle), ZR_E_UNEXPECTED);

    printer.answer(0xFD, [](const UsbPacket&) {
        // The first two bytes are skipped, and the next eight are written as four hexadecimal
        // words separated by spaces.
        return Packets{{0xFD, {0, 0, 0x01, 0x02, 0xAB, 0xCD, 0x00, 0x10, 0xFF, 0xFE}}, {0x01, {}}};
    });
    char buffer[64];
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -3), 0);
    EXPECT_STREQ(buffer, "0102 ABCD 0010 FFFE");
    EXPECT_EQ(printer.received().back(), (UsbPacket{0xFD, {1, 0xA4}}));
    printer.answer(0xFD, [](const UsbPacket&) { return Packets{{0x03, {0, 0, 10}}}; });
    // An error packet's third byte becomes the device error, as in the feed test.
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -1), ZR_E_DEVICE(10));
    // The text needs 19 characters plus a terminator, so a 19-byte buffer is too small.
    EXPECT_EQ(ZR_PollPrinterVersion(handle, buffer, 19, -1), ZR_E_TOO_LONG);

    printer.answer(0x15, [](const UsbPacket&) {
        Bytes answer(16, 0);
        // Byte 15 holds the barcode length, and that many characters follow the 16-byte head.
        answer[15] = 4;
        answer.insert(answer.end(), {'9', '8', '7', '6'});
        return Packets{{0x15, answer}, {0x01, {}}};
    });
    EXPECT_EQ(ZR_ReadBarcode(handle, 0, 0, 0, 0, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "9876");
    // The four characters do not fit a 3-byte buffer.
    EXPECT_EQ(ZR_ReadBarcode(handle, 0, 0, 0, 0, buffer, 3), ZR_E_TOO_LONG);
    EXPECT_EQ(ZR_GetHeadTemperature(handle), 57);
}

}  // namespace
