/*
 * Drives a USB printer through single command exchanges, reading every answer from the port's
 * answer buffer and every setting from the port's stored printer settings. query() clears that
 * answer before an exchange, so the checks on answer command and length that follow see only what
 * this exchange filled in. Feeding goes through getTicket(), which skips the feed when the
 * position query reports a ticket in place and retries once on a card jam. eraseTicket() and
 * headCleanCycle() feed first and stop at the first negative result. Drawing methods wrap the
 * usbprint builders and send one command each, images one command per slice.
 */
#include "printer/usb_printer.h"

#include <cstdio>
#include <cstring>

#include "frame/settings.h"
#include "port/usb_exchange.h"
#include "printer/printer_text.h"
#include "printer/usb_packets.h"

namespace zr {

namespace up = usbprint;

namespace {
// Milliseconds to wait before the single retry of a feed that ended in a card jam.
constexpr int32_t kFeedRetryPause = 500;
constexpr int32_t kCardJam = ZR_E_DEVICE(4);  // the device's error 4: no card fed
constexpr int32_t kHeadTemperature = 57;      // USB printers report none: always warm
// Kept below 255, so the one-byte digit count of barcodeData always holds it.
constexpr size_t kMaxBarcode = 50;

uint8_t trayCode(const PrinterSettings& settings, int32_t mode) {
    // Mode 0 always feeds from tray code 2 and ignores the stored tray.
    if (mode == 0) return 2;
    const int32_t index = settings.trayIndex;
    // Indexes 0..2 give codes 7..9, and higher indexes skip 10: ZR_ChooseTray with tray 4 stores
    // 3, which gives 11.
    return static_cast<uint8_t>(index <= 2 ? index + 7 : index + 8);
}

// Big-endian, unlike put16: bytes 0x12, 0x34 give 0x1234.
uint16_t be16(const uint8_t* a) {
    return static_cast<uint16_t>(a[0] << 8 | a[1]);
}
}  // namespace

int32_t UsbPrinter::command(uint8_t code, std::span<const uint8_t> data, int32_t ms) {
    return usbExchange(port_, code, data.data(), static_cast<int32_t>(data.size()), ms);
}

int32_t UsbPrinter::query(uint8_t code, std::span<const uint8_t> data, int32_t ms) {
    // Without this, a failed exchange could leave an earlier answer that passes the command or
    // length checks of the callers.
    port_.answer.command = 0;
    port_.answer.length = 0;
    return command(code, data, ms);
}

int32_t UsbPrinter::inPrintingPosition() {
    const int32_t r = query(up::kPosition, {}, kUsbShortWait);
    if (r < 0) return r;
    if (port_.answer.command != up::kPositionAnswer) return ZR_E_UNEXPECTED;
    // Any nonzero byte 1 counts as in position.
    return port_.answer.data[1] != 0 ? 1 : 0;
}

int32_t UsbPrinter::ticketStatus() {
    const int32_t r = query(up::kPosition, {}, kUsbShortWait);
    if (r < 0) return r;
    if (port_.answer.command != up::kPositionAnswer) return ZR_E_UNEXPECTED;
    // Byte 1 is read as signed here, so only 1..127 give 1; 0x80..0xFF give 0, although
    // inPrintingPosition counts them.
    return static_cast<int8_t>(port_.answer.data[1]) > 0 ? 1 : 0;
}

int32_t UsbPrinter::ticketPosition() {
    const int32_t r = query(up::kPosition, {}, kUsbShortWait);
    if (r < 0) return r;
    // Needs more than 5 answer bytes and returns byte 1 raw, 0..255.
    if (port_.answer.command != up::kPositionAnswer || port_.answer.length <= 5)
        return ZR_E_UNEXPECTED;
    return port_.answer.data[1];
}

int32_t UsbPrinter::getTicket(int32_t mode) {
    // Only a definite 1 skips the feed; a failing position query falls through to feeding.
    if (inPrintingPosition() == 1) return ZR_OK;
    const PrinterSettings& settings = port_.printerSettings;
    // Tray code, a fixed 10, then 4 when speed optimizing is on.
    const uint8_t data[3] = {trayCode(settings, mode), 10,
                             static_cast<uint8_t>(settings.speedOptimizing ? 4 : 0)};
    int32_t r = command(up::kTicket, data, kUsbWait);
    // Only one retry: the second result is returned whatever it is, and other errors are returned
    // at once.
    if (r == kCardJam) {
        sleepMs(kFeedRetryPause);
        r = command(up::kTicket, data, kUsbWait);
    }
    return r;
}

int32_t UsbPrinter::feedTicket(int32_t mode) {
    return getTicket(mode);
}

int32_t UsbPrinter::ejectTicket() {
    // With speed optimizing on, the eject command gets bytes 1, 0, the same as ejectTicketEx(1)
    // sends; otherwise the feed command is sent with 0, 2, 0.
    if (port_.printerSettings.speedOptimizing) {
        const uint8_t data[2] = {1, 0};
        return command(up::kEject, data, kUsbLongWait);
    }
    const uint8_t data[3] = {0, 2, 0};
    return command(up::kTicket, data, kUsbLongWait);
}

int32_t UsbPrinter::ejectTicketEx(int32_t n) {
    // n = 0 counts as 1, and the count is split in base 100: 250 sends 50, 2.
    const int32_t v = n == 0 ? 1 : n;
    const uint8_t data[2] = {static_cast<uint8_t>(v % 100), static_cast<uint8_t>(v / 100)};
    return command(up::kEject, data, kUsbLongWait);
}

int32_t UsbPrinter::strobe(Strobe which) {
    // Answered from the stored value without an exchange: 0 if never set.
    return port_.printerSettings.strobes.of(which);
}

int32_t UsbPrinter::headTemperature() {
    return kHeadTemperature;
}

int32_t UsbPrinter::trayCount() {
    const int32_t r = query(up::kProperties, {}, kUsbWait);
    if (r < 0) return r;
    // The first four bytes form a little-endian word whose bits 19 and 20 give the count, 0..3.
    // Byte 2 = 0x18 gives v = 0x180000 and a count of 3.
    if (port_.answer.length < 8) return ZR_E_UNEXPECTED;
    const uint8_t* a = port_.answer.data;
    const uint32_t v =
        a[0] | (uint32_t{a[1]} << 8) | (uint32_t{a[2]} << 16) | (uint32_t{a[3]} << 24);
    return static_cast<int32_t>((v >> 19) & 0x3);
}

int32_t UsbPrinter::pollVersion(char* buffer, int32_t size, int32_t which) {
    // 20 bytes hold the four 4-digit hex groups with their separators.
    if (!buffer || size < 20) return ZR_E_TOO_LONG;
    const uint8_t data[2] = {1, up::versionSelector(which)};
    const int32_t r = query(up::kFirmware, data, kUsbShortWait);
    if (r < 0) return r;
    if (port_.answer.length < 10) return ZR_E_UNEXPECTED;
    const uint8_t* a = port_.answer.data;
    // Groups come big-endian from answer bytes 2..9, so 0x01, 0x23 print as 0123.
    std::snprintf(buffer, static_cast<size_t>(size), "%04X %04X %04X %04X ", be16(a + 2),
                  be16(a + 4), be16(a + 6), be16(a + 8));
    // Cuts the format's trailing space for any size, so the text is always 19 characters long.
    buffer[19] = '\0';
    return ZR_OK;
}

// The four ints are not used.
int32_t UsbPrinter::readBarcode(int32_t, int32_t, int32_t, int32_t, char* buffer, int32_t size) {
    if (!buffer || size < 1) return ZR_E_TOO_LONG;
    const uint8_t data[3] = {0, 3, 0};
    const int32_t r = query(up::kReadBarcode, data, kUsbWait);
    if (r < 0) return r;
    const LinkAnswer& a = port_.answer;
    // Byte 15 holds the digit count and the digits start at byte 16. An answer of 15 bytes or
    // fewer counts as length 0.
    const int32_t length = a.length > 15 ? a.data[15] : 0;
    // Rejected when the count is empty, larger than the buffer or past the answer; otherwise the
    // digit count is returned.
    if (length == 0 || length > size || 16 + length > a.length) return ZR_E_TOO_LONG;
    std::memcpy(buffer, a.data + 16, static_cast<size_t>(length));
    if (length < size) buffer[length] = '\0';
    return length;
}

int32_t UsbPrinter::clearLayer() {
    const uint8_t data[5] = {0x0A, 2, 0, 0, 0};
    return command(up::kClearLayer, data, kUsbWait);
}

int32_t UsbPrinter::drawText(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t,
                             int32_t style, const char* text) {
    // A null text counts as empty, and texts over 500 characters are refused before any exchange;
    // the sixth argument is not used.
    if (textTooLong(text)) return ZR_E_VALUE;
    return command(up::kText, up::textData(x, y, rotation, font, style, text), kUsbWait);
}

int32_t UsbPrinter::drawBarcode(int32_t x, int32_t y, int32_t rotation, int32_t height,
                                const char* digits) {
    const char* d = orEmpty(digits);
    // Null digits go out as an empty barcode; digits are not checked for being numeric here.
    if (std::strlen(d) > kMaxBarcode) return ZR_E_VALUE;
    return command(up::kBarcode, up::barcodeData(x, y, rotation, height, d), kUsbShortWait);
}

int32_t UsbPrinter::drawPoint(int32_t x, int32_t y) {
    return command(up::kVector, up::lineData(x, y, x, y), kUsbWait);
}

int32_t UsbPrinter::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return command(up::kVector, up::lineData(x1, y1, x2, y2), kUsbWait);
}

int32_t UsbPrinter::drawBar(int32_t x, int32_t y, int32_t width, int32_t height) {
    return command(up::kVector, up::barData(x, y, width, height), kUsbWait);
}

int32_t UsbPrinter::drawRect(int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t lineWidth) {
    return command(up::kVector, up::rectData(x, y, width, height, lineWidth), kUsbWait);
}

int32_t UsbPrinter::drawCircle(int32_t x, int32_t y, int32_t radius) {
    return command(up::kVector, up::circleData(x, y, radius), kUsbWait);
}

int32_t UsbPrinter::drawImage(int32_t x, int32_t width, int32_t height, const uint8_t* dots) {
    // An empty size succeeds without sending, so a null dots pointer is an error only when there
    // is something to draw.
    if (width < 1 || height < 1) return ZR_OK;
    if (!dots) return ZR_E_UNEXPECTED;
    // With metamorphosis set, blank slices are sent too; the first negative send result stops the
    // walk and is returned.
    return up::forEachImagePacket(
        x, width, height, dots, port_.printerSettings.metamorphosis != 0,
        [&](std::span<const uint8_t> packet) { return command(up::kImage, packet, kUsbWait); });
}

int32_t UsbPrinter::printTicketVerify(int32_t, int32_t, int32_t side, int32_t, int32_t,
                                      const char*) {
    const PrinterSettings& s = port_.printerSettings;
    // Of the arguments only side is used. Metamorphosis picks the MM print time over the plain
    // one, and a time of 0 goes out as 100.
    const bool mm = s.metamorphosis != 0;
    const up::Bytes data =
        up::printData(mm, side, mm ? s.strobes.mmPrint : s.strobes.print, s.strobes.mmErase);
    return command(up::kPrint, data, kUsbWait);
}

int32_t UsbPrinter::eraseTicket(int32_t, int32_t, int32_t) {
    // Feed, clear the layer, then send the erase print; the first negative result is returned and
    // later steps are skipped.
    int32_t r = getTicket(0);
    if (r < 0) return r;
    r = clearLayer();
    if (r < 0) return r;
    return command(up::kPrint, up::eraseData(port_.printerSettings.strobes.erase), kUsbWait);
}

int32_t UsbPrinter::headCleanCycle(int32_t) {
    // Feeds from tray code 2 first, then sends the feed command with 0, 2, 3.
    const int32_t r = getTicket(0);
    if (r < 0) return r;
    const uint8_t data[3] = {0, 2, 3};
    return command(up::kTicket, data, kUsbLongWait);
}

}  // namespace zr
