// The two barcodes of ticket masks, as bar positions and module matrices.
//
// Interleaved 2 of 5: an even number of digits (an odd count gets a leading
// 0), no check digit. Each pair of digits is five bars (first digit) woven
// with five spaces (second digit); each element narrow (1 module) or wide
// (2 modules). Start: narrow bar, space, bar, space. Stop: wide bar, narrow
// space, narrow bar.
//
// QR code: automatic version, error-correction level M, 8-bit byte mode,
// case sensitive (libqrencode); no quiet zone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vendrix {

// Error texts of the barcode makers (windows-1252).
extern const char* const kTextBarcodeLength;
extern const char* const kTextBarcodeDigits;
extern const char* const kTextCreateBitmap;
extern const char* const kTextNotMonochrome;

struct Bar {
    int32_t x;      // dots from the left edge of the symbol
    int32_t width;  // dots
};
struct Interleaved2of5 {
    std::vector<Bar> bars;
    int32_t width = 0;  // whole symbol, dots
    std::string digits;  // as encoded (with the leading 0 of an odd count)
};

// The bars of `text` with a module of `module` dots; false with the error
// text in `error` for 0 or more than 100 characters or a non-digit.
bool MakeInterleaved2of5(std::string_view text, int32_t module, Interleaved2of5& out,
                         std::string& error);

// A QR symbol. Bitmap() asked of a symbol that was not made sets
// kTextNotMonochrome, as the maker of the original did.
class QrSymbol {
  public:
    // False when libqrencode refuses the text (empty, too long).
    bool Encode(std::string_view text);
    bool IsMade() const { return width_ > 0; }
    int32_t Width() const { return width_; }  // modules
    bool Dark(int32_t x, int32_t y) const {
        return (modules_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)] & 1) != 0;
    }

    // The symbol as a one-bit Windows bitmap file (dib.h), `dotsPerModule`
    // dots a module; empty with the error text in `error` when there is none.
    std::vector<uint8_t> Bitmap(int32_t dotsPerModule, std::string& error) const;

  private:
    int32_t width_ = 0;
    std::vector<uint8_t> modules_;
};

}  // namespace vendrix
