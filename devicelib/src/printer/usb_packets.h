// Command data of USB printers. Pure builders: no I/O, so they serve the
// exchanges in usb_printer.cpp, the tests and the benchmark alike.
//
// The printer's own frame is turned by a quarter against the caller's:
// a caller's (x, y) becomes (640 - y, x), the page being 640 dots across.
// 16-bit values go least significant byte first.
//
//   code 0x10 (vector drawing)   sub  v1 v2 v3 ...   each v 16 bit
//   code 0x0D (text)             style*64+font, X(2), Y(2), rot', text, 0
//   code 0x0C (barcode)          2A 01 03 x(2) y'(2) hL hH|80 rot' 01 00 n d..
//   code 0x0E (image slice)      x(2) row(2) width(2) rows(2) 00, words...
//   code 0x11 (print / erase)    8 bytes of flags and strobe times
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zr::usbprint {

using Bytes = std::vector<uint8_t>;

inline constexpr int32_t kPageDots = 640;

// Command codes.
inline constexpr uint8_t kClearLayer = 0x0A;
inline constexpr uint8_t kBarcode = 0x0C;
inline constexpr uint8_t kText = 0x0D;
inline constexpr uint8_t kImage = 0x0E;
inline constexpr uint8_t kVector = 0x10;
inline constexpr uint8_t kPrint = 0x11;
inline constexpr uint8_t kReadBarcode = 0x15;
inline constexpr uint8_t kTicket = 0x17;
inline constexpr uint8_t kEject = 0x18;
inline constexpr uint8_t kPosition = 0x1D;
inline constexpr uint8_t kPositionAnswer = 0x1E;
inline constexpr uint8_t kProperties = 0x27;
inline constexpr uint8_t kVersion = 0x2C;
inline constexpr uint8_t kFirmware = 0xFD;

// Vector sub-commands of code 0x10.
inline constexpr uint8_t kVecLine = 0x19;
inline constexpr uint8_t kVecCircle = 0x27;
inline constexpr uint8_t kVecRect = 0x3B;

void put16(Bytes& out, int32_t value);

// Text: rotation 0..3 becomes code 1, 2, 3, 0 with the position turned;
// other rotations pass unchanged with the position as given.
Bytes textData(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t style,
               const char* text);
// Barcode: see barcodeY() for the rotation rule.
Bytes barcodeData(int32_t x, int32_t y, int32_t rotation, int32_t height, const char* digits);
struct BarcodePlace {
    uint8_t rotation;
    int32_t y;
};
BarcodePlace barcodePlace(int32_t y, int32_t rotation, int32_t height);

Bytes lineData(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
Bytes barData(int32_t x, int32_t y, int32_t width, int32_t height);
Bytes rectData(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineWidth);
Bytes circleData(int32_t x, int32_t y, int32_t radius);

// Print (0x11): metamorphosis, side 1 -> 1, 2 -> 3, else 0, strobe times
// where 0 (never set) stands for 100.
Bytes printData(bool metamorphosis, int32_t side, int32_t printStrobe, int32_t eraseStrobe);
Bytes eraseData(int32_t eraseStrobe);
int32_t strobeOrDefault(int32_t value);

// Selector byte of the firmware-version query for `which`.
uint8_t versionSelector(int32_t which);

// Image slices. rowsPerPacket() is 1000 div (2 * words per row); 0 when a
// row alone does not fit a packet. forEachImagePacket() builds every
// packet with a black dot (every packet when `sendBlank`) into one reused
// buffer and hands it to `sink`; a negative sink result stops the walk and
// is returned. Dots: one byte each, row by row, nonzero = black; a black
// dot clears its bit, words carry 16 dots most significant byte first.
int32_t wordsPerRow(int32_t width);
int32_t rowsPerPacket(int32_t width);
int32_t forEachImagePacket(int32_t x, int32_t width, int32_t height, const uint8_t* dots,
                           bool sendBlank,
                           const std::function<int32_t(std::span<const uint8_t>)>& sink);

}  // namespace zr::usbprint
