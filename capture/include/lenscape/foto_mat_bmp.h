// CFotoMatBMP: a picture control. It keeps its own copy of one picture,
// reduced to the display depth when the picture has no palette, and paints
// it scaled by one factor into the top-left of its area on light grey.
#pragma once

#include <QWidget>
#include <cstdint>

#include "lenscape/class_api.h"
#include "lenscape/imaging.h"

class LS_CLASS_API CFotoMatBMP : public QWidget {
  public:
    explicit CFotoMatBMP(QWidget* parent = nullptr);

    // Whether the imaging layer is there (checked once per process).
    static int32_t InitFunctions();

    // 8, 16 or 24: 1; anything else: 0 and unchanged.
    int32_t SetBitsPerPixel(int32_t bits);
    // 1 fixed palette, 2 optimised palette: 1; anything else: 0 and unchanged.
    int32_t SetPaletteFlag(int32_t flag);
    int32_t GetBitsPerPixel() const { return bits_; }
    int32_t GetPaletteFlag() const { return paletteFlag_; }

    int32_t LoadBitmap(const imaging::Bitmap& bitmap);
    int32_t LoadBitmapFromFile(const char* name);
    void RemoveBitmap();
    const imaging::Bitmap& GetBitmap() const { return bitmap_; }
    // Where the picture is painted: the client area's top-left, width and
    // height divided by max(width / client width, height / client height).
    QRect PaintRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    imaging::Bitmap bitmap_;
    int32_t bits_ = 8;
    int32_t paletteFlag_ = 2;
    static bool stInitialized_;
};
