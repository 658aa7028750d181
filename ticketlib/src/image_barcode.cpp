// Barcode objects of a mask: the QR code (object flag bit 7) or
// Interleaved 2 of 5 of the ticket's barcode text.
#include <algorithm>
#include <vector>

#include "barcode_symbols.h"
#include "mono_canvas.h"
#include "vendrix.h"
#include "vendrix/image_driver.h"

namespace {

constexpr int32_t kQrDotsPerModule = 3;
constexpr int32_t kLargeMaskSide = 1000;

}  // namespace

int32_t CImageDriver::ConvertBarcode(const OBJ_PROPERTY& object) {
    if (object.flags & kObjQrCode) return ConvertQrCode(object);
    return ConvertInterleaved(object);
}

int32_t CImageDriver::ConvertQrCode(const OBJ_PROPERTY& object) {
    vendrix::QrSymbol symbol;
    symbol.Encode(barcode_);
    const std::vector<uint8_t> bitmap = symbol.Bitmap(kQrDotsPerModule, errorText_);
    if (bitmap.empty()) return 0;
    return ConvertBitmap(object, bitmap);
}

int32_t CImageDriver::ConvertInterleaved(const OBJ_PROPERTY& object) {
    // Large masks are printed by heads of finer dots.
    const int32_t module =
        (mask_.width > kLargeMaskSide || mask_.height > kLargeMaskSide) ? 3 : 2;
    vendrix::Interleaved2of5 code;
    if (!vendrix::MakeInterleaved2of5(barcode_, module, code, errorText_)) return 0;
    if (!vendrix::SensibleRect(object)) return 0;
    if (code.width > int64_t{object.right} - object.left) return VX_E_HANDLE;
    const int64_t rows = int64_t{object.bottom} - object.top;
    if (rows <= 0) return 0;
    // One row of bars, merged once for every row of the rectangle.
    const int32_t rowBytes = (code.width + 7) / 8;
    std::vector<uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
    for (const vendrix::Bar& bar : code.bars)
        for (int32_t x = bar.x; x < bar.x + bar.width; ++x) row[x >> 3] |= 0x80 >> (x & 7);
    int32_t written = 0;
    const int64_t first = std::max<int64_t>(0, -int64_t{object.top});
    const int64_t last = std::min<int64_t>(rows, int64_t{height_} - object.top);
    for (int64_t y = first; y < last; ++y) {
        const auto top = static_cast<int32_t>(object.top + y);
        written += OutImage(255, rowBytes, 1, {object.left, top, object.left + code.width, top + 1},
                            row.data());
    }
    return written;
}
