// The bitmap file written here:
//
//   "BM" file size(4) 0(4) offset 54(4)                  file header, 14 bytes
//   40(4) width(4) height(4) planes 1(2) bits 32(2)      information header,
//   BI_RGB 0(4) image size(4) 2835(4) 2835(4) 0(4) 0(4)  40 bytes
//   rows from the bottom up, each pixel B G R 0
//
// Numbers are little-endian; a 32-bit row needs no padding.
#include "preproduction/qr_picture.h"

#include <qrencode.h>

#include <fstream>
#include <memory>
#include <string>

namespace mirandol::preproduction {

namespace {

// The 14-byte file header plus the 40-byte information header; the pixels start at this offset.
constexpr std::uint32_t kHeaderSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

// Low byte first, as the file's little-endian numbers need.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Frees the library's symbol on every return path.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::vector<std::uint8_t> QrBitmapFile(std::string_view text, int moduleSize) {
    if (moduleSize < 1) return {};
    // Copied into a string so the library gets a NUL-terminated text, which a string_view need not
    // be.
    const std::string data(text);
    // Version 0 lets the library choose the smallest version that holds the text; it returns null
    // when none does.
    const std::unique_ptr<QRcode, QrFree> code(
        QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M));
    if (!code) return {};
    const auto modules = static_cast<std::uint32_t>(code->width);
    // A 21-module symbol with 7-pixel modules gives a side of 147 and 147 × 147 × 4 = 86436 image
    // bytes.
    const std::uint32_t side = modules * static_cast<std::uint32_t>(moduleSize);
    const std::uint32_t imageSize = side * side * 4;

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderSize + imageSize);
    put32(out, 0);
    put32(out, kHeaderSize);
    put32(out, 40);
    // A positive height declares the rows stored from the bottom up.
    put32(out, side);
    put32(out, side);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);
    put32(out, 0);
    // y runs from side-1 down to 0, writing the symbol's bottom row first; the test-then-decrement
    // form stops at 0 without unsigned wrap-around.
    for (std::uint32_t y = side; y-- > 0;) {
        const unsigned char* row = code->data + (y / static_cast<std::uint32_t>(moduleSize)) * modules;
        for (std::uint32_t x = 0; x < side; ++x) {
            // Bit 0 of each module byte marks a dark module; every pixel row inside one module row
            // reads the same module row.
            const bool black = row[x / static_cast<std::uint32_t>(moduleSize)] & 1;
            const std::uint8_t v = black ? 0x00 : 0xFF;
            out.insert(out.end(), {v, v, v, 0});
        }
    }
    return out;
}

bool SaveQrBitmap(const std::filesystem::path& path, std::string_view text, int moduleSize) {
    const std::vector<std::uint8_t> bytes = QrBitmapFile(text, moduleSize);
    if (bytes.empty()) return false;
    std::error_code ignored;
    // Removal errors are ignored because a missing file is the usual case.
    std::filesystem::remove(path, ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is already failed when the open or the write failed, so flush then reports false.
    return static_cast<bool>(file.flush());
}

}  // namespace mirandol::preproduction
