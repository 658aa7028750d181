// CTickObject: loaded photos, their monochrome form, saving captured
// photos, and the picture of a photo object.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "lenscape/imaging.h"
#include "photo_factors.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace {

constexpr std::size_t kMaxSavePath = 250;

// Null, empty and paths of 250 bytes or more are refused.
bool GoodSavePath(const char* path) {
    return path && *path && std::strlen(path) < kMaxSavePath;
}

// The file name upper-cased, ".BMP" added when it does not end so. Only the
// name is upper-cased: on this system the folders' letter case matters.
std::filesystem::path BitmapFileName(const char* path) {
    const std::filesystem::path given(path);
    std::string name = given.filename().string();
    // Only ASCII bytes are upper-cased. Bytes from 0x80 up are kept, so multibyte names are not
    // altered.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::toupper(c) : c);
    });
    // For example, "photo.bmp" becomes "PHOTO.BMP" and "pic" becomes "PIC.BMP". A name of exactly
    // ".bmp" is shorter than 5 and becomes ".BMP.BMP".
    if (name.size() < 5 || !name.ends_with(".BMP")) name += ".BMP";
    return given.parent_path() / name;
}

}  // namespace

int32_t CTickObject::LoadAcquired(const char* path, int32_t index) {
    // An index outside the photo range reports VX_E_NO_TEXT, while a missing or unreadable file
    // reports VX_E_PICTURE.
    if (index < 0 || index > AcquiredPhotos::kMaxPhotoNumber) return VX_E_NO_TEXT;
    if (!path) return VX_E_PICTURE;
    auto bytes = imaging::ReadFile(path);
    if (!bytes) return VX_E_PICTURE;
    photos_.Put(index, std::move(*bytes));
    // The photo is stored before conversion, so a failed conversion still leaves the loaded bytes
    // in place.
    return ConvertLoadedPhoto(index);
}

int32_t CTickObject::LoadAcquired(const uint8_t* bytes, int32_t length, int32_t index) {
    if (!bytes || length < AcquiredPhotos::kMinLength || length > AcquiredPhotos::kMaxLength ||
        index < 0 || index > AcquiredPhotos::kMaxPhotoNumber)
        return VX_E_NO_TEXT;
    photos_.Put(index, std::vector<uint8_t>(bytes, bytes + length));
    return ConvertLoadedPhoto(index);
}

// Monochrome masks print photos at one bit: the first mask of the file says so.
int32_t CTickObject::ConvertLoadedPhoto(int32_t index) {
    // With no mask file loaded, or without the flag on the first mask, the photo stays as loaded
    // and 0 is returned.
    const MASK_HEADER* first = GetMaskHeader(0);
    if (!first || !(first->flags & kMaskMonochromePhotos)) return 0;
    return SetAcquiredMonochrome(index);
}

int32_t CTickObject::DeleteAcquired(int32_t index) {
    return photos_.Clear(index) ? 0 : VX_E_NO_TEXT;
}

int32_t CTickObject::SetAcquiredMonochrome(int32_t index) {
    if (!photos_.HasLoaded(index)) return VX_E_NO_TEXT;
    const imaging::Bitmap photo = imaging::Decode(photos_.Loaded(index));
    if (photo.isNull()) return VX_E_MONOCHROME;
    // Monochrome mode forces 1 bit. Otherwise the photo is re-encoded as BMP at its own depth.
    const int32_t bits = monochromeMode_ ? 1 : photo.bitsPerPixel();
    std::vector<uint8_t> bitmap = imaging::Encode(photo, imaging::kFormatBmp, bits, 0);
    if (bitmap.empty()) return VX_E_MONOCHROME;
    // The BMP replaces the loaded bytes, so a later call decodes the converted form.
    photos_.Put(index, std::move(bitmap));
    return 0;
}

int32_t CTickObject::SaveAcquired(const char* path, int32_t index) const {
    const CapturedPhoto* photo = photos_.CapturedAt(index);
    if (!GoodSavePath(path) || !photo) return VX_E_NO_TEXT;
    std::ofstream out(BitmapFileName(path), std::ios::binary | std::ios::trunc);
    if (!out) return VX_E_FILE_OPEN;
    // The captured bytes are written unchanged. Only the file name gets the BMP form.
    out.write(reinterpret_cast<const char*>(photo->bytes.data()),
              static_cast<std::streamsize>(photo->bytes.size()));
    // The stream is closed before it is tested, so errors while flushing also give
    // VX_E_FILE_WRITE.
    out.close();
    return out ? 0 : VX_E_FILE_WRITE;
}

int32_t CTickObject::SaveAcquiredJpg(const char* path, int32_t index, int32_t level) const {
    if (level < 0 || level > 100) return VX_E_TEXT;
    const CapturedPhoto* photo = photos_.CapturedAt(index);
    if (!GoodSavePath(path) || !photo) return VX_E_NO_TEXT;
    // The photo writer shares -7 (not decoded) and -8 (not written) with the
    // card printer's output.
    const imaging::Bitmap picture = imaging::Decode(photo->bytes);
    if (picture.isNull()) return VX_E_OUTPUT_WRITE;
    // Unlike SaveAcquired, the path is used exactly as given, without upper-casing or an
    // extension.
    if (!imaging::Save(path, picture, imaging::kFormatJpeg, 24, vendrix::SaveJpgFactor(level)))
        return VX_E_NO_OUTPUT;
    return 0;
}

int32_t CTickObject::GetPhotoNumber(std::size_t index) const {
    // The photo number counts the photo objects before this one. For example, objects [text,
    // photo, picture, photo] give index 3 the number 1.
    if (index >= objects_.size() || objects_[index].prop.type != kObjPhoto) return kNotFound;
    const auto photos =
        std::count_if(objects_.begin(), objects_.begin() + static_cast<std::ptrdiff_t>(index),
                      [](const MaskObject& o) { return o.prop.type == kObjPhoto; });
    return static_cast<int32_t>(photos);
}

std::span<const uint8_t> CTickObject::GetPhotoFile(int32_t photoNumber) const {
    // A loaded photo wins over a captured one with the same number.
    if (photos_.HasLoaded(photoNumber)) return photos_.Loaded(photoNumber);
    const CapturedPhoto* captured = photos_.CapturedFor(photoNumber);
    return captured ? std::span<const uint8_t>(captured->bytes) : std::span<const uint8_t>();
}

CPicture CTickObject::GetPhoto(std::size_t index) const {
    const int32_t k = GetPhotoNumber(index);
    if (k == kNotFound) return {};
    // Intensity is divided by 10 with integer division, so 95 gives 9.
    const PictureTone tone{photoIntensity_ / 10, photoContrast_};
    const OBJ_PROPERTY& o = objects_[index].prop;
    if (photos_.HasLoaded(k))
        return CPicture(photos_.Loaded(k), o.flags, o.right - o.left, o.bottom - o.top, tone);
    if (const CapturedPhoto* captured = photos_.CapturedFor(k))
        return CPicture(captured->bytes, 0, 0, 0, tone);
    return {};
}
