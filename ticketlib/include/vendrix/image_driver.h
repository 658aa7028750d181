// CImageDriver: renders the objects of one selected ticket mask into a
// printer layer.
//
// LAYER IMAGE (GetImage(), what the output devices consume)
//
// One byte per dot, width x height bytes (GetTicketSize(), already rounded:
// the dimension that runs along the print head is a multiple of 16). Each
// byte is the ink amount of the current layer (SetColor) at that dot:
//
//   layer 1 yellow, 2 magenta, 3 cyan   0..31   (five-bit amounts)
//   layer 4 black                       0..255  (255 = full ink)
//   layer 5 varnish                     0 or 255
//   (Interleaved 2 of 5 bars are 255 in every layer.)
//
// The bytes are a sequence of print lines running along the rounded
// dimension, as the print head sees them:
//
//   mask flag bit 0 set:   height lines of width dots (width rounded);
//                          line y holds x = 0..width-1;
//                          dot (x, y) at  y * width + x
//   mask flag bit 0 clear: width lines of height dots (height rounded);
//                          line k holds column x = width-1-k, y = 0..height-1;
//                          dot (x, y) at  (width - 1 - x) * height + y
//
// GetLineLength() and GetLineCount() give the two numbers of the layout.
//
// PACKED BLACK LAYER (after CreateMonochromBuffer(), in place)
//
//   mask flag bit 2 set: the whole image, 8 dots a byte, most significant bit
//     first, a CLEAR bit for every dot with ink (blank = 0xFF); print line
//     after print line, line length / 8 bytes each. GetRealRect() is then the
//     whole image.
//   otherwise (turned by 180 degrees first when mask flag bit 5 is set): only
//     the inked box, 8 dots a byte, most significant bit first, a SET bit
//     prints. Byte = (d0 & 0x80) | (d1 & 0x40) | ... | (d7 & 0x01) of the
//     eight dot values, so 255 always prints and lower amounts print as a
//     fixed pattern. GetImage() then holds GetPackedLines() lines of
//     GetPackedLineBytes() bytes each.
//
//   GetRealRect() in print-line terms: top / bottom = first / last print
//   line with ink, left = first dot of the first byte with ink, right =
//   first dot of the last byte with ink (multiples of 8; the box is
//   right + 8 - left dots wide). No ink: {0, 0, -8, -1}, so the box has 0
//   lines of 0 bytes. The result of CreateMonochromBuffer is the number of
//   non-zero packed bytes + 1 (1 for a blank face).
//
// Drawing: each object is drawn into a one-bit bitmap of its own size (Qt's
// raster painter, antialiasing off) and merged into the image with the ink
// value of its colour in the current layer (GetOutColor). Every step clips
// to the image. One caller thread; fonts need a Qt GUI application, which the
// driver creates on the offscreen platform when the host has none.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "vendrix/mask_file.h"

struct VxSize {
    int32_t cx, cy;
};
struct VxPoint {
    int32_t x, y;
};
struct VxRect {
    int32_t left, top, right, bottom;
};

// Colour layers of a card printer, printed one pass each.
enum : int32_t {
    kLayerYellow = 1,
    kLayerMagenta = 2,
    kLayerCyan = 3,
    kLayerBlack = 4,
    kLayerVarnish = 5,
};

namespace vendrix {
struct DibView;
}

class VX_CLASS_API CImageDriver {
  public:
    // Largest image side in dots; larger masks are refused by IsValid().
    static constexpr int32_t kMaxSide = 8192;

    // Expands a text object's text into its output line (placeholders filled,
    // unescaped); null when the line fails. The ticket object installs its
    // own; without one, placeholders print nothing.
    using LineMaker = std::function<const char*(const char* text)>;

    explicit CImageDriver(const MASK_HEADER& mask);
    ~CImageDriver();
    CImageDriver(const CImageDriver&) = delete;
    CImageDriver& operator=(const CImageDriver&) = delete;

    // False when the mask's size cannot be rendered (negative or too large).
    bool IsValid() const { return valid_; }

    VxSize GetTicketSize() const { return {width_, height_}; }
    VxPoint GetTicketOffset() const { return {xOffset_, yOffset_}; }
    VxRect GetRealRect() const { return bounds_; }
    uint8_t* GetImage() { return image_.data(); }
    const uint8_t* GetImage() const { return image_.data(); }
    std::size_t GetImageSize() const { return image_.size(); }
    const MASK_HEADER& GetMaskHeader() const { return mask_; }

    // Dots of one print line and number of print lines of the image.
    int32_t GetLineLength() const;
    int32_t GetLineCount() const;
    // Shape of the packed box after CreateMonochromBuffer (see above).
    int32_t GetPackedLineBytes() const { return (bounds_.right + 8 - bounds_.left) / 8; }
    int32_t GetPackedLines() const { return bounds_.bottom - bounds_.top + 1; }

    void DeleteImage();
    bool IsDirty() const { return dirty_; }

    void SetColor(int32_t layer) { layer_ = layer; }
    int32_t GetColor() const { return layer_; }
    void SuppressBlack(int32_t flag) { blackSuppressed_ = flag; }
    int32_t IsBlackSuppressed() const { return blackSuppressed_; }
    void SetMonoMode(int32_t flag) { monoMode_ = flag; }
    int32_t IsMonoMode() const { return monoMode_; }
    void SetBarcode(const char* text) { barcode_ = text ? text : ""; }
    const std::string& GetBarcode() const { return barcode_; }
    void SetLineMaker(LineMaker maker) { lineMaker_ = std::move(maker); }

    // Last error of a barcode maker, a font or a picture (Latin-1); empty
    // when none. Drawing an object clears it first.
    const char* GetErrorText() const { return errorText_.c_str(); }

    // Renders one object into the current layer: the number of dots
    // written, or VX_E_HANDLE when its text line or font fails or an
    // Interleaved 2 of 5 does not fit its rectangle. `data` is the object's data, or the picture to
    // draw for a picture or photo object (a Windows bitmap file image).
    int32_t ConvertObject(const OBJ_PROPERTY& object, std::span<const uint8_t> data);

    // The steps of ConvertObject; each answers the dots written.
    int32_t ConvertText(const OBJ_PROPERTY& object, const char* line, const FONT_RECORD& font,
                        bool fillPass);
    int32_t ConvertLine(const OBJ_PROPERTY& object);
    int32_t ConvertRect(const OBJ_PROPERTY& object, bool fillPass);
    int32_t ConvertCircle(const OBJ_PROPERTY& object, bool fillPass);
    int32_t ConvertBitmap(const OBJ_PROPERTY& object, std::span<const uint8_t> bitmap);
    int32_t ConvertBarcode(const OBJ_PROPERTY& object);

    // Writes `value` into every dot whose bit is set in a one-bit source of
    // `rows` rows of `rowBytes` bytes (most significant bit first) placed
    // at rect.left, rect.top, clipped to the image. Answers the dots written.
    int32_t OutImage(int32_t value, int32_t rowBytes, int32_t rows, const VxRect& rect,
                     const uint8_t* bits);

    // Ink value of a colour (0x00BBGGRR) for the current layer and object.
    int32_t GetOutColor(uint32_t colour) const;

    // Packs the black layer in place (see above); answers the non-zero
    // packed bytes + 1.
    int32_t CreateMonochromBuffer();

    // Byte offset of dot (x, y) in the image, or kOutside.
    static constexpr int64_t kOutside = -1;
    int64_t DotOffset(int32_t x, int32_t y) const;

    // Takes one photo with the capture dialog for a photo object (null:
    // 300 x 500): a Windows bitmap file of the object's size, 1 bit per
    // pixel when the mask's photos are monochrome, else 24; empty when the
    // operator cancelled or no dialog can be shown.
    std::vector<uint8_t> AcquireVideo(const OBJ_PROPERTY* object) const;

  private:
    enum class Shape { Rectangle, Ellipse };
    int32_t ConvertShape(const OBJ_PROPERTY& object, Shape shape, bool fillPass);
    int32_t ConvertTextObject(const OBJ_PROPERTY& object, std::span<const uint8_t> data);
    int32_t ConvertInterleaved(const OBJ_PROPERTY& object);
    int32_t ConvertQrCode(const OBJ_PROPERTY& object);
    bool IsColourPicture() const;
    bool WritesBitmapInto(int bitsPerDot) const;

    // Copy a clipped picture into the image, one routine per depth.
    int32_t Move1Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip);
    int32_t Move4Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip);
    int32_t Move8Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip);
    int32_t Move24Bits(const vendrix::DibView& dib, const VxRect& area, VxPoint skip);
    // Ink of a picture dot of colour (red, green, blue) in the current layer.
    uint8_t PictureInk(uint8_t red, uint8_t green, uint8_t blue) const;
    template <typename DotValue>
    int32_t MovePicture(const vendrix::DibView& dib, const VxRect& area, VxPoint skip,
                        DotValue dotValue);

    void PackWholeInverted();
    void PackInkedBox();

    MASK_HEADER mask_;
    bool valid_ = false;
    int32_t width_ = 0, height_ = 0;
    int32_t xOffset_ = 0, yOffset_ = 0;
    std::vector<uint8_t> image_;
    int32_t layer_ = kLayerBlack;
    int32_t blackSuppressed_ = 0;
    int32_t monoMode_ = 1;
    bool dirty_ = false;
    std::string barcode_;
    LineMaker lineMaker_;
    std::string errorText_;
    VxRect bounds_{0, 0, -8, -1};

    // Type of the object ConvertObject is converting (0 outside it), and the
    // bits per dot of its picture (0 without one): a picture or photo with
    // more than one bit is a colour picture for the ink rules.
    int32_t currentType_ = 0;
    int32_t pictureBits_ = 0;
};
