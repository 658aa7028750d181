// CImageDriver: the printer layer of one selected ticket mask.
//
// The image holds one byte per dot, the ink amount of the current colour
// layer. It is a sequence of print lines running along the rounded
// dimension:
//   mask flag bit 0 set:   dot (x, y) at y * width + x
//   mask flag bit 0 clear: dot (x, y) at (width - 1 - x) * height + y
#pragma once

#include <cstdint>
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

class VX_CLASS_API CImageDriver {
  public:
    // Largest image side in dots; larger masks are refused by IsValid().
    static constexpr int32_t kMaxSide = 8192;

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
    const MASK_HEADER& GetMaskHeader() const { return mask_; }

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

    // Byte offset of dot (x, y) in the image, or -1 outside the image.
    int64_t DotOffset(int32_t x, int32_t y) const;

    // Packs the black layer in place, eight dots a byte, for the printers:
    // with mask flag bit 2 the whole image inverted (a cleared bit prints),
    // otherwise cropped to the inked box (turned by 180 degrees first with
    // flag bit 5), line after line from the start of the image. Returns the
    // count of non-zero bytes + 1. GetRealRect() then holds the box in
    // print lines: top / bottom the first / last line with ink, left /
    // right the first dots of the first / last byte with ink (the box is
    // right + 8 - left dots wide); {0, 0, -8, -1} when nothing is inked.
    int32_t CreateMonochromBuffer();

  private:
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
    VxRect bounds_{0, 0, 0, 0};
};
