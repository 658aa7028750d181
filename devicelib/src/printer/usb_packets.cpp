/*
 * Builds the byte payloads of USB printer commands from caller coordinates and stored settings,
 * without doing any I/O itself. The drawing builders turn each caller point (x, y) into the
 * printer's frame and write every 16-bit value through put16, while the print and erase payloads
 * replace an unset strobe time of 0 by 100. Images are cut into slices of whole rows, each holding
 * at most 1000 bytes of row data. Each slice is packed into one reused buffer and handed to a
 * sink, so the caller decides what sending a slice means and when to stop.
 */
#include "printer/usb_packets.h"

#include <algorithm>
#include <cstring>

#include "zorlink32.h"

namespace zr::usbprint {

// Only the low 16 bits survive, low byte first: 640 gives 0x80, 0x02 and -1 gives 0xFF, 0xFF.
void put16(Bytes& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

Bytes textData(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t style,
               const char* text) {
    // Index is the caller's rotation 0..3, value the printer's rotation code.
    static constexpr uint8_t kRotationCode[4] = {1, 2, 3, 0};
    int32_t px = x, py = y;
    uint8_t code = static_cast<uint8_t>(rotation);
    // Only rotations 0..3 turn the position. For x = 100, y = 40, rotation 0 this gives px = 600,
    // py = 100 and code 1, while rotation 7 keeps (100, 40) and sends code 7.
    if (rotation >= 0 && rotation <= 3) {
        px = kPageDots - y;
        py = x;
        code = kRotationCode[rotation];
    }
    // A null text yields an empty text, so the payload is just the 6 header bytes and the
    // terminator.
    const size_t length = text ? std::strlen(text) : 0;
    Bytes out;
    out.reserve(7 + length);
    // Style takes the bits above font, so style 1 with font 2 gives 66; a font of 64 or more
    // spills into the style bits.
    out.push_back(static_cast<uint8_t>(style * 64 + font));
    put16(out, px);
    put16(out, py);
    out.push_back(code);
    out.insert(out.end(), text, text + length);
    out.push_back(0);
    return out;
}

BarcodePlace barcodePlace(int32_t y, int32_t rotation, int32_t height) {
    // Rotations outside 0..3 keep their value as code and y as given.
    BarcodePlace place{static_cast<uint8_t>(rotation), y};
    switch (rotation) {
        case 2:
            // Rotation 2 gives code 1 and measures y from the far edge minus the height: y = 100
            // with height 80 gives 460.
            place = {1, kPageDots - y - height};
            break;
        case 0:
            // Rotation 0 gives code 3. For y = 100 and height 80 this is 620, and for y = 10 it is
            // 710, which the clamp below cuts to 639.
            place = {3, height - y + kPageDots};
            break;
        case 3:
            place = {0, y};
            break;
        case 1:
            place = {2, kPageDots - y};
            break;
        default:
            break;
    }
    // Every result is held inside the page, 0..639.
    place.y = std::clamp(place.y, 0, kPageDots - 1);
    return place;
}

// Unlike text, x is sent unturned and only y goes through barcodePlace.
Bytes barcodeData(int32_t x, int32_t y, int32_t rotation, int32_t height, const char* digits) {
    const BarcodePlace place = barcodePlace(y, rotation, height);
    const size_t length = digits ? std::strlen(digits) : 0;
    // Fixed bytes lead the payload, followed by 13 bytes of fields and then the digits.
    Bytes out{0x2A, 1, 3};
    out.reserve(14 + length);
    put16(out, x);
    put16(out, place.y);
    out.push_back(static_cast<uint8_t>(height & 0xFF));
    // The top bit of the high height byte is always set, so heights need to stay below 0x8000 to
    // keep their own bits.
    out.push_back(static_cast<uint8_t>(((height >> 8) & 0xFF) | 0x80));
    out.push_back(place.rotation);
    out.push_back(1);
    out.push_back(0);
    // The count is one byte, so more than 255 digits would wrap; drawBarcode caps digits at 50.
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), digits, digits + length);
    return out;
}

namespace {
// Sub-command byte followed by each value as 16 bits, in the order given.
Bytes vector(uint8_t sub, std::initializer_list<int32_t> values) {
    Bytes out{sub};
    for (int32_t v : values) put16(out, v);
    return out;
}
}  // namespace

Bytes lineData(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both endpoints are turned. drawPoint passes the same point twice, giving a zero-length line.
    return vector(kVecLine, {kPageDots - y1, x1, kPageDots - y2, x2});
}

Bytes barData(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t Y = kPageDots - y;
    // A rectangle whose line width is half the shorter side: x = 20, y = 100, width 40, height 10
    // sends 540, 20, 530, 60, 5.
    return vector(kVecRect, {Y, x, Y - height, x + width, std::min(width, height) / 2});
}

Bytes rectData(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineWidth) {
    const int32_t Y = kPageDots - y;
    return vector(kVecRect, {Y, x, Y - height, x + width, lineWidth});
}

Bytes circleData(int32_t x, int32_t y, int32_t radius) {
    return vector(kVecCircle, {kPageDots - y, x, radius});
}

// 0 means never set and goes out as 100. Any other value passes, and the callers keep only its low
// byte.
int32_t strobeOrDefault(int32_t value) {
    return value == 0 ? 100 : value;
}

Bytes printData(bool metamorphosis, int32_t side, int32_t printStrobe, int32_t eraseStrobe) {
    const uint8_t sideCode = side == 1 ? 1 : side == 2 ? 3 : 0;
    return Bytes{0,
                 0,
                 static_cast<uint8_t>(metamorphosis ? 0x20 : 0),
                 sideCode,
                 static_cast<uint8_t>(strobeOrDefault(printStrobe)),
                 2,
                 0,
                 static_cast<uint8_t>(strobeOrDefault(eraseStrobe))};
}

Bytes eraseData(int32_t eraseStrobe) {
    // Erase payload: flag 0x10, side 0, a fixed byte in the print-strobe place and the erase time
    // last.
    return Bytes{0, 0, 0x10, 0, 0x64, 2, 0, static_cast<uint8_t>(strobeOrDefault(eraseStrobe))};
}

uint8_t versionSelector(int32_t which) {
    // Only which = -2..-6 select a version; any other value sends selector 0.
    switch (which) {
        case -2:
            return 0xA0;
        case -3:
            return 0xA4;
        case -4:
            return 0xA8;
        case -5:
            return 0xAA;
        case -6:
            return 0xAC;
        default:
            return 0;
    }
}

int32_t wordsPerRow(int32_t width) {
    // Dots round up to 16-dot words: width 20 gives 2 words, so 4 bytes per row.
    return (width + 15) / 16;
}

int32_t rowsPerPacket(int32_t width) {
    const int32_t words = wordsPerRow(width);
    // Width 20 gives 250 rows and width 640 gives 12 rows of 80 bytes. Widths over 8000, or 0 and
    // negative ones, give 0.
    return words > 0 ? 1000 / (2 * words) : 0;
}

namespace {
// One row of dots as words of 16, most significant byte first. White dots
// (and the padding after the last dot) set their bit; black clears it.
// Returns whether the row has a black dot.
bool packRow(const uint8_t* dots, int32_t width, uint8_t* out) {
    uint8_t ink = 0;
    // Row bytes are even; whole groups of 8 dots take the fast loop, and the rest come from the
    // loop below.
    const int32_t bytes = wordsPerRow(width) * 2;
    const int32_t full = width / 8;
    for (int32_t b = 0; b < full; ++b) {
        const uint8_t* d = dots + b * 8;
        // Branch-free: one bit per dot, most significant first.
        const uint8_t black = static_cast<uint8_t>(
            (d[0] != 0) << 7 | (d[1] != 0) << 6 | (d[2] != 0) << 5 | (d[3] != 0) << 4 |
            (d[4] != 0) << 3 | (d[5] != 0) << 2 | (d[6] != 0) << 1 | (d[7] != 0));
        ink |= black;
        out[b] = static_cast<uint8_t>(~black);
    }
    // Covers the partial byte and any padding byte. Padding bits stay clear in black, so they are
    // sent as white: width 20 puts dots 16..19 in the top half of byte 2, and byte 3 becomes 0xFF.
    for (int32_t b = full; b < bytes; ++b) {
        uint8_t black = 0;
        for (int32_t i = 0; b * 8 + i < width && i < 8; ++i) {
            black |= static_cast<uint8_t>((dots[b * 8 + i] != 0) << (7 - i));
        }
        ink |= black;
        out[b] = static_cast<uint8_t>(~black);
    }
    return ink != 0;
}
}  // namespace

int32_t forEachImagePacket(int32_t x, int32_t width, int32_t height, const uint8_t* dots,
                           bool sendBlank,
                           const std::function<int32_t(std::span<const uint8_t>)>& sink) {
    // Checked before any packet, so a too-wide image sends nothing; a height of 0 or below passes
    // this check and returns 0 with no packet.
    const int32_t perPacket = rowsPerPacket(width);
    if (perPacket < 1) return ZR_E_TOO_LONG;
    const int32_t rowBytes = wordsPerRow(width) * 2;
    // Sized for a full slice and reused; the last slice is cut shorter by the span below.
    std::vector<uint8_t> packet(9 + static_cast<size_t>(perPacket) * rowBytes);
    for (int32_t first = 0; first < height; first += perPacket) {
        // Width 640 and height 30 give slices of 12, 12 and 6 rows, the last one 9 + 6 * 80 = 489
        // bytes.
        const int32_t rows = std::min(perPacket, height - first);
        uint8_t* head = packet.data();
        // Each slice carries its own first row, so a skipped blank slice leaves no gap in the
        // numbering of the slices that follow.
        const int32_t fields[4] = {x, first, width, rows};
        for (int i = 0; i < 4; ++i) {
            head[2 * i] = static_cast<uint8_t>(fields[i] & 0xFF);
            head[2 * i + 1] = static_cast<uint8_t>((fields[i] >> 8) & 0xFF);
        }
        head[8] = 0;
        bool black = false;
        for (int32_t r = 0; r < rows; ++r) {
            // Dots are width bytes per row, so the caller must supply width * height bytes.
            black |= packRow(dots + static_cast<size_t>(first + r) * width, width,
                             packet.data() + 9 + static_cast<size_t>(r) * rowBytes);
        }
        // Slices with no black dot are skipped unless sendBlank is set.
        if (!black && !sendBlank) continue;
        const int32_t result =
            sink(std::span<const uint8_t>(packet.data(), 9 + static_cast<size_t>(rows) * rowBytes));
        if (result < 0) return result;
    }
    return 0;
}

}  // namespace zr::usbprint
