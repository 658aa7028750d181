// Picture decoding for picture objects and photos, on the imaging layer.
#include "vendrix/picture.h"

#include "lenscape/imaging.h"
#include "vendrix/image_driver.h"

namespace {

// A whole Windows bitmap file, so that whoever draws it may rely on its
// header and on every pixel row being there.
bool IsBitmapFile(std::span<const uint8_t> data) {
    return data.size() >= 2 && data[0] == 'B' && data[1] == 'M' && imaging::ReadInfo(data);
}

}  // namespace

CPicture::CPicture(std::span<const uint8_t> data, int32_t flags, int32_t width, int32_t height,
                   PictureTone tone) {
    if (data.empty()) return;
    const int turn = (flags >> kObjRotationShift) & 3;
    const bool scale = (flags & kObjScale) != 0;
    if (!scale && turn == 0 && tone.none() && IsBitmapFile(data)) {
        data_ = data.data();
        size_ = data.size();
        return;
    }
    imaging::Bitmap picture = imaging::Decode(data);
    if (picture.isNull()) return;
    if (turn != 0) picture = imaging::Turn(picture, 90 * turn);
    // Scaled pictures are bounded like the ticket image itself.
    if (scale) {
        if (width > CImageDriver::kMaxSide || height > CImageDriver::kMaxSide) return;
        picture = imaging::Resample(picture, width, height);
    }
    // A two-colour picture has no shades to brighten or stretch.
    if (picture.bitsPerPixel() > 1)
        picture = imaging::AdjustIntensityContrast(picture, tone.intensity, tone.contrast);
    owned_ = imaging::Encode(picture, imaging::kFormatBmp, picture.bitsPerPixel(), 0);
    if (owned_.empty()) return;
    data_ = owned_.data();
    size_ = owned_.size();
}

int32_t CPicture::bitsPerPixel() const {
    const auto info = imaging::ReadInfo(bytes());
    return info ? info->bitsPerPixel : 0;
}
