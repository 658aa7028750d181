// Reading and writing Windows bitmap files in memory (layout in dib.h).
#include "dib.h"

#include <algorithm>

namespace vendrix {

const char* const kTextPicture = "Bild kann nicht gezeichnet werden";

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;

// These read little-endian values. The caller must have checked that the bytes at `at` lie inside
// the data.
uint32_t U32(std::span<const uint8_t> d, std::size_t at) {
    return uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 |
           uint32_t{d[at + 3]} << 24;
}
uint16_t U16(std::span<const uint8_t> d, std::size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

bool KnownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

DibColour DibView::PaletteColour(std::size_t index) const {
    if (index >= PaletteSize()) return {0, 0, 0};
    // Entries are stored blue, green, red, so the bytes are read back in reverse.
    const uint8_t* e = palette.data() + index * paletteEntrySize;
    return {e[2], e[1], e[0]};
}

std::optional<DibView> ParseDib(std::span<const uint8_t> file) {
    if (file.size() < kFileHeader + kCoreHeader || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const uint32_t pixelOffset = U32(file, 10);
    const uint32_t headerSize = U32(file, kFileHeader);
    // The file holds at least 26 bytes here, so the subtraction cannot wrap.
    if (headerSize < kCoreHeader || headerSize > file.size() - kFileHeader) return std::nullopt;

    DibView dib;
    int64_t height = 0;
    uint32_t compression = 0, coloursUsed = 0;
    // The core header has 16-bit width and height and 3-byte palette entries. Compression and
    // coloursUsed stay 0.
    if (headerSize == kCoreHeader) {
        dib.width = U16(file, kFileHeader + 4);
        height = U16(file, kFileHeader + 6);
        dib.bitsPerDot = U16(file, kFileHeader + 10);
        dib.paletteEntrySize = 3;
    } else {
        if (headerSize < 40) return std::nullopt;
        dib.width = static_cast<int32_t>(U32(file, kFileHeader + 4));
        // The height is cast to int32 first, so a stored value with its top bit set reads as
        // negative, which means top-down.
        height = static_cast<int32_t>(U32(file, kFileHeader + 8));
        dib.bitsPerDot = U16(file, kFileHeader + 14);
        compression = U32(file, kFileHeader + 16);
        coloursUsed = U32(file, kFileHeader + 32);
    }
    dib.topDown = height < 0;
    // The value is negated in int64, so a height of INT32_MIN does not overflow.
    height = height < 0 ? -height : height;
    if (dib.width <= 0 || height <= 0 || compression != 0 || !KnownDepth(dib.bitsPerDot))
        return std::nullopt;
    // The product is taken in int64. 8192 × 8192 = 2^26 dots passes; any larger area is rejected.
    if (dib.width * height > kMaxDibDots) return std::nullopt;
    dib.height = static_cast<int32_t>(height);

    if (dib.bitsPerDot <= 8) {
        const std::size_t full = std::size_t{1} << dib.bitsPerDot;
        // A colour count of 0, or one above 2^bits, means the full palette.
        const std::size_t entries = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
        const std::size_t start = kFileHeader + headerSize;
        const std::size_t room = pixelOffset > start ? pixelOffset - start : 0;
        const std::size_t bytes = std::min(entries * dib.paletteEntrySize, room);
        if (start + bytes > file.size()) return std::nullopt;
        // The palette is limited to the bytes between the headers and the pixels, then cut to
        // whole entries. Room of 1022 bytes for 256 four-byte entries keeps 1020 bytes, which is
        // 255 entries.
        dib.palette = file.subspan(start, bytes - bytes % dib.paletteEntrySize);
    }
    // Rows are rounded up to whole 32-bit words. 10 dots at 24 bits is 240 bits, giving (240 + 31)
    // / 32 = 8 words = 32 bytes.
    dib.stride = ((static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.bitsPerDot) +
                   31) / 32) * 4;
    const std::size_t pixelBytes = dib.stride * static_cast<std::size_t>(dib.height);
    // The pixel offset is checked first, so the subtraction cannot wrap.
    if (pixelOffset > file.size() || file.size() - pixelOffset < pixelBytes) return std::nullopt;
    dib.pixels = file.subspan(pixelOffset, pixelBytes);
    return dib;
}

void WriteMonoDibHeader(std::vector<uint8_t>& out, int32_t width, int32_t height) {
    constexpr uint32_t kDotsPerMetre = 2834;
    // One bit per dot, padded to words. A width of 100 gives 4 words = 16 bytes per row.
    const uint32_t stride = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    out.clear();
    out.reserve(kMonoDibHeader + imageSize);
    out.push_back('B');
    out.push_back('M');
    // The file size is the 62-byte header plus the pixel bytes. The next field, the reserved
    // words, is 0.
    Put32(out, static_cast<uint32_t>(kMonoDibHeader) + imageSize);
    Put32(out, 0);
    Put32(out, kMonoDibHeader);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);  // planes
    Put16(out, 1);  // bits per dot
    Put32(out, 0);  // uncompressed
    Put32(out, imageSize);
    Put32(out, kDotsPerMetre);
    Put32(out, kDotsPerMetre);
    Put32(out, 2);  // colours used
    // The important-colours count is 0. After it come the two palette entries as blue, green, red
    // and a reserved byte.
    Put32(out, 0);
    Put32(out, 0x00000000);  // black
    Put32(out, 0x00FFFFFF);  // white
}

}  // namespace vendrix
