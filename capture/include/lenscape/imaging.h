// The imaging layer: the picture operations the capture dialogs and the
// ticket library rely on, over Qt's image classes.
//
// Pictures come from outside (camera frames, photo booth shares, files and
// ticket masks), so every decoder refuses what it cannot read whole: a null
// Bitmap or an empty byte vector is the failure result, never a crash.
// Readable formats are Windows bitmap, JPEG and PNG; written formats are
// Windows bitmap (1, 4, 8, 16 or 24 bits per pixel) and JPEG.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "lenscape/class_api.h"

namespace imaging {

// Image file formats, numbered as callers of the capture library number them.
enum Format : int32_t {
    kFormatBmp = 6,
    kFormatJpeg = 10,
};

// Palette of a colour reduction to 8 bits or fewer.
enum class Palette : int32_t {
    Fixed = 1,      // black and white, the 16 VGA colours, or a 6x6x6 cube and greys
    Optimised = 2,  // picked from the picture's own colours (median cut)
};

// JPEG compression factors: 2 is the finest and largest file, 255 the coarsest.
constexpr int32_t kFinestFactor = 2;
constexpr int32_t kCoarsestFactor = 255;

// Largest picture decoded: 32 megapixels, at most 16384 pixels a side.
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{32} << 20;

// A decoded picture and the colour depth it counts as. Turning, scaling and
// cutting keep that depth, so a picture encoded "at its own depth" comes
// back as deep as it was read, whatever Qt format holds it meanwhile.
class LS_CLASS_API Bitmap {
  public:
    Bitmap() = default;
    // Depth from the image's format: 1, 4 (16 colours or fewer), 8, 16 or 24.
    explicit Bitmap(QImage image);
    Bitmap(QImage image, int32_t bitsPerPixel);

    bool isNull() const { return image_.isNull(); }
    int32_t width() const { return image_.width(); }
    int32_t height() const { return image_.height(); }
    int32_t bitsPerPixel() const { return bits_; }
    // True when the pixels are palette indices (1, 4 or 8 bits, not grey).
    bool hasPalette() const {
        return image_.format() == QImage::Format_Mono || image_.format() == QImage::Format_Indexed8;
    }
    const QImage& image() const { return image_; }

    // The depth a QImage format counts as.
    static int32_t DepthOf(const QImage& image);

  private:
    QImage image_;
    int32_t bits_ = 0;
};

struct FileInfo {
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 0;
    Format format = kFormatBmp;
};

// Whether the readers and writers the layer needs are there: Qt loads its
// JPEG support at run time, like the original loaded its imaging library.
LS_CLASS_API bool Available();

// ---- Reading -------------------------------------------------------------

// Describes a picture held in memory or in a file without decoding its pixels.
LS_CLASS_API std::optional<FileInfo> ReadInfo(std::span<const uint8_t> bytes);
LS_CLASS_API std::optional<FileInfo> ReadFileInfo(const std::filesystem::path& file);
// Decodes a whole picture; null for unknown formats, damaged or truncated
// data, and pictures above the size limits.
LS_CLASS_API Bitmap Decode(std::span<const uint8_t> bytes);
LS_CLASS_API Bitmap Load(const std::filesystem::path& file);
// Reads a whole file (at most `maxBytes`); nullopt when it cannot be read.
LS_CLASS_API std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file,
                                                          std::size_t maxBytes = 256u << 20);

// ---- Changing ------------------------------------------------------------

// Turns clockwise by 90, 180 or 270 degrees (any other value: a copy).
LS_CLASS_API Bitmap Turn(const Bitmap& bitmap, int32_t degrees);
// Scales to exactly width x height (smooth); null for a size out of range.
LS_CLASS_API Bitmap Resample(const Bitmap& bitmap, int32_t width, int32_t height);
// The part of the picture inside the rectangle, clipped to the picture;
// null when nothing of it lies inside.
LS_CLASS_API Bitmap CopyRect(const Bitmap& bitmap, int32_t left, int32_t top, int32_t width,
                             int32_t height);
// Reduces to `bits` per pixel: 1, 4 or 8 with a palette and Floyd-Steinberg
// dithering, 16 or 24 directly. One bit always means black and white
// (index 0 black, 1 white). Null for another depth.
LS_CLASS_API Bitmap ReduceColours(const Bitmap& bitmap, int32_t bits,
                                  Palette palette = Palette::Optimised);
// Brightness and contrast, each -100..100 (0 leaves the pixels alone):
// intensity shifts every channel by intensity% of full scale, contrast
// stretches (or flattens) around the middle grey by (100 + contrast)%.
LS_CLASS_API Bitmap AdjustIntensityContrast(const Bitmap& bitmap, int32_t intensity,
                                            int32_t contrast);

// ---- Writing -------------------------------------------------------------

// The bytes of an image file: a Windows bitmap file at `bits` per pixel
// (reducing the colours first when the picture is deeper), or a JPEG file
// (8 bits: grey, else colour) at the compression factor. Empty on failure.
LS_CLASS_API std::vector<uint8_t> Encode(const Bitmap& bitmap, int32_t format, int32_t bits,
                                         int32_t factor);
// Encodes into a file, replacing it. False when encoding or writing fails.
LS_CLASS_API bool Save(const std::filesystem::path& file, const Bitmap& bitmap, int32_t format,
                       int32_t bits, int32_t factor);
// Qt's JPEG quality (1..100) for a compression factor (clamped to 2..255):
// 2 gives 100, 255 gives 1, in even steps between.
LS_CLASS_API int32_t JpegQuality(int32_t factor);

}  // namespace imaging
