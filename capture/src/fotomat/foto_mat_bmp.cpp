// CFotoMatBMP: the picture control of the photo booth dialog.
#include "lenscape/foto_mat_bmp.h"

#include <QPainter>
#include <algorithm>

bool CFotoMatBMP::stInitialized_ = false;

CFotoMatBMP::CFotoMatBMP(QWidget* parent) : QWidget(parent) {}

int32_t CFotoMatBMP::InitFunctions() {
    // Only success is kept; a failed check is tried again on the next call.
    if (!stInitialized_) stInitialized_ = imaging::Available();
    return stInitialized_;
}

int32_t CFotoMatBMP::SetBitsPerPixel(int32_t bits) {
    // Any other depth is refused and the earlier one stays.
    if (bits != 8 && bits != 16 && bits != 24) return 0;
    bits_ = bits;
    return 1;
}

int32_t CFotoMatBMP::SetPaletteFlag(int32_t flag) {
    if (flag != 1 && flag != 2) return 0;
    paletteFlag_ = flag;
    return 1;
}

int32_t CFotoMatBMP::LoadBitmap(const imaging::Bitmap& bitmap) {
    if (bitmap.isNull()) return 0;
    imaging::Bitmap copy = bitmap;
    // Palette bitmaps are shown as they are; others are reduced to bits_ with the palette flag,
    // and a failure keeps the old picture.
    if (!copy.hasPalette()) {
        copy = imaging::ReduceColours(copy, bits_, static_cast<imaging::Palette>(paletteFlag_));
        if (copy.isNull()) return 0;
    }
    bitmap_ = std::move(copy);
    update();
    return 1;
}

int32_t CFotoMatBMP::LoadBitmapFromFile(const char* name) {
    if (!name) return 0;
    return LoadBitmap(imaging::Load(name));
}

void CFotoMatBMP::RemoveBitmap() {
    bitmap_ = {};
    update();
}

QRect CFotoMatBMP::PaintRect() const {
    if (bitmap_.isNull() || width() <= 0 || height() <= 0) return {};
    // The larger ratio fits both sides while keeping the shape: 400 x 300 in 200 x 100 gives
    // ratios 2 and 3, so 133 x 100 at the top-left.
    const double scale =
        std::max(double(bitmap_.width()) / width(), double(bitmap_.height()) / height());
    return {0, 0, static_cast<int>(bitmap_.width() / scale),
            static_cast<int>(bitmap_.height() / scale)};
}

void CFotoMatBMP::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));  // the light grey stock brush
    // The grey background is painted even when there is no picture.
    if (bitmap_.isNull() || !InitFunctions()) return;
    painter.drawImage(PaintRect(), bitmap_.image());
}
