// Interleaved 2 of 5 bars and QR symbols (see barcode_symbols.h).
#include "barcode_symbols.h"

#include <qrencode.h>

#include <memory>
#include <new>

#include "dib.h"

namespace vendrix {

const char* const kTextBarcodeLength = "Ung\xFCltige Zahl an Zeichen (1 bis 100 sind zul\xE4ssig)";
const char* const kTextBarcodeDigits =
    "Ung\xFCltiges Zeichen erkannt - nur numerische Werte sind erlaubt";
const char* const kTextCreateBitmap = "Fehler bei 'CreateBitmap'";
const char* const kTextNotMonochrome = "Es k\xF6nnen nur Monochrome Bitmaps ausgegeben werden";

namespace {

constexpr std::size_t kMaxDigits = 100;
// Bitmap refuses any side above this: 2832 dots.
constexpr int32_t kLargestQrDots = 177 * 16;  // version 40 at 16 dots a module

// Wide (1) and narrow (0) elements of each digit.
constexpr uint8_t kPatterns[10][5] = {
    {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 1},
    {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0},
};

// Appends elements, bar and space alternating, starting with a bar.
class BarWriter {
  public:
    BarWriter(int32_t module, Interleaved2of5& out) : module_(module), out_(out) {}
    // out_.width is the running x position. Every element advances it, but only bars are recorded.
    void Element(bool bar, bool wide) {
        const int32_t width = wide ? 2 * module_ : module_;
        if (bar) out_.bars.push_back({out_.width, width});
        out_.width += width;
    }

  private:
    int32_t module_;
    Interleaved2of5& out_;
};

}  // namespace

bool MakeInterleaved2of5(std::string_view text, int32_t module, Interleaved2of5& out,
                         std::string& error) {
    // Resetting first means a failed call leaves no bars, width or digits behind.
    out = {};
    if (text.empty() || text.size() > kMaxDigits) {
        error = kTextBarcodeLength;
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            error = kTextBarcodeDigits;
            return false;
        }
    }
    // An odd count gets a leading 0, so "123" is encoded as "0123".
    out.digits = text.size() % 2 ? "0" + std::string(text) : std::string(text);
    BarWriter w(module, out);
    // The start is four narrow elements, bar first: 4 modules.
    for (int i = 0; i < 4; ++i) w.Element(i % 2 == 0, false);
    // Every pattern has exactly two wide elements, so each pair of digits is 10 elements and 14
    // modules. "1234" at 2 dots a module is 4 + 28 + 4 = 36 modules, or 72 dots.
    for (std::size_t i = 0; i < out.digits.size(); i += 2) {
        const uint8_t* bars = kPatterns[out.digits[i] - '0'];
        const uint8_t* spaces = kPatterns[out.digits[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            w.Element(true, bars[k]);
            w.Element(false, spaces[k]);
        }
    }
    // The stop is a wide bar, narrow space and narrow bar. The symbol width therefore ends at the
    // right edge of the last bar.
    w.Element(true, true);
    w.Element(false, false);
    w.Element(true, false);
    return true;
}

bool QrSymbol::Encode(std::string_view text) {
    width_ = 0;
    modules_.clear();
    // QRcode_encodeData takes an int length, so longer texts are refused before the call.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    // The unique_ptr frees the libqrencode result on every return path.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0) return false;
    width_ = code->width;
    const auto cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(width_);
    // libqrencode gives one byte per module, row by row. Dark reads only the low bit, which marks
    // a dark module.
    modules_.assign(code->data, code->data + cells);
    return true;
}

std::vector<uint8_t> QrSymbol::Bitmap(int32_t dotsPerModule, std::string& error) const {
    if (!IsMade()) {
        error = kTextNotMonochrome;
        return {};
    }
    // Widening to 64 bits keeps width_ * dotsPerModule from overflowing. For example, 21 modules
    // at 8 dots gives a side of 168 dots.
    const int64_t side = int64_t{width_} * dotsPerModule;
    // 177 modules at 17 dots would be 3009 dots, so it is refused with the CreateBitmap text.
    if (dotsPerModule < 1 || side > kLargestQrDots) {
        error = kTextCreateBitmap;
        return {};
    }
    // An allocation failure while building the bitmap becomes the same CreateBitmap error instead
    // of an exception.
    try {
        const auto dots = static_cast<int32_t>(side);
        return MonoDib(dots, dots, [&](int32_t x, int32_t y) {
            // Each dot maps to its module by integer division. All dotsPerModule × dotsPerModule
            // dots of a module share its colour.
            return Dark(x / dotsPerModule, y / dotsPerModule);
        });
    } catch (const std::bad_alloc&) {
        error = kTextCreateBitmap;
        return {};
    }
}

}  // namespace vendrix
