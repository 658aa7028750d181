// Writing pictures: Windows bitmap files of our own making, JPEG through Qt.
//
// A Windows bitmap file as written here:
//
//   offset 0   "BM" | file size (4) | 0 (4) | pixel offset (4)        14 bytes
//   offset 14  40 | width (4) | height (4, positive: bottom row first)
//              | 1 plane (2) | bits per pixel (2) | 0 = uncompressed (4)
//              | pixel bytes (4) | dots per metre x, y (4 each)
//              | colours used (4) | 0 (4)                             40 bytes
//   offset 54  palette: blue, green, red, 0 per colour (1, 4 and 8 bits)
//   then       rows bottom-up, each padded to a multiple of 4 bytes;
//              16 bits are 5-5-5 (x, red, green, blue), 24 bits blue, green, red.
//
// Every field is little-endian. Qt's own writer picks the depth from the
// image format (and writes 4 bits for any palette of 16 colours or fewer),
// so the depth the caller asks for could not be promised through it.
#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "lenscape/imaging.h"

namespace imaging {
namespace {

class LeWriter {
  public:
    explicit LeWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U16(uint32_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void Bytes(const uchar* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
    void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

  private:
    void Put(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t>& out_;
};

// The picture in the Qt format whose rows hold the file's pixels directly
// (apart from byte order): Mono, Indexed8, RGB555 or RGB888.
QImage RowsFor(const Bitmap& bitmap, int32_t bits) {
    const Bitmap reduced = ReduceColours(bitmap, bits);
    if (reduced.isNull()) return {};
    const QImage& image = reduced.image();
    if (bits == 24) return image.convertToFormat(QImage::Format_BGR888);
    if (bits == 16) return image.convertToFormat(QImage::Format_RGB555);
    return image;
}

// Appends one file row from a Qt scan line.
void PutRow(LeWriter& w, const QImage& image, int y, int32_t bits, std::size_t rowBytes) {
    const uchar* line = image.constScanLine(y);
    const std::size_t width = static_cast<std::size_t>(image.width());
    std::size_t used = 0;
    if (bits == 4) {
        for (std::size_t x = 0; x < width; x += 2) {
            const uint8_t hi = line[x] & 15, lo = x + 1 < width ? line[x + 1] & 15 : 0;
            const uchar pair = static_cast<uchar>(hi << 4 | lo);
            w.Bytes(&pair, 1);
        }
        used = (width + 1) / 2;
    } else if (bits == 16) {
        for (std::size_t x = 0; x < width; ++x) {
            uint16_t v;
            std::memcpy(&v, line + 2 * x, 2);
            w.U16(v & 0x7FFF);
        }
        used = width * 2;
    } else {
        used = bits == 1 ? (width + 7) / 8 : width * static_cast<std::size_t>(bits / 8);
        w.Bytes(line, used);
    }
    w.Zeros(rowBytes - used);
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap, int32_t bits) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) return {};
    const QImage image = RowsFor(bitmap, bits);
    if (image.isNull()) return {};
    const uint32_t colours = bits <= 8 ? static_cast<uint32_t>(image.colorCount()) : 0;
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width()) * bits + 31) / 32 * 4;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(image.height());
    const uint32_t pixelOffset = 14 + 40 + 4 * colours;
    if (pixelOffset + pixelBytes > UINT32_MAX) return {};
    std::vector<uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    LeWriter w(out);
    w.Bytes(reinterpret_cast<const uchar*>("BM"), 2);
    w.U32(static_cast<uint32_t>(pixelOffset + pixelBytes));
    w.U32(0);
    w.U32(pixelOffset);
    w.U32(40);
    w.U32(static_cast<uint32_t>(image.width()));
    w.U32(static_cast<uint32_t>(image.height()));
    w.U16(1);
    w.U16(static_cast<uint32_t>(bits));
    w.U32(0);
    w.U32(static_cast<uint32_t>(pixelBytes));
    w.U32(static_cast<uint32_t>(std::max(image.dotsPerMeterX(), 0)));
    w.U32(static_cast<uint32_t>(std::max(image.dotsPerMeterY(), 0)));
    w.U32(colours);
    w.U32(0);
    for (uint32_t i = 0; i < colours; ++i) {
        const QRgb c = image.color(static_cast<int>(i));
        const uchar quad[4] = {static_cast<uchar>(qBlue(c)), static_cast<uchar>(qGreen(c)),
                               static_cast<uchar>(qRed(c)), 0};
        w.Bytes(quad, 4);
    }
    for (int y = image.height() - 1; y >= 0; --y) PutRow(w, image, y, bits, rowBytes);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int32_t bits, int32_t factor) {
    const QImage image = bitmap.image().convertToFormat(bits == 8 ? QImage::Format_Grayscale8
                                                                  : QImage::Format_RGB32);
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JpegQuality(factor));
    if (!writer.write(image)) return {};
    return {bytes.begin(), bytes.end()};
}

}  // namespace

std::vector<uint8_t> Encode(const Bitmap& bitmap, int32_t format, int32_t bits, int32_t factor) {
    if (bitmap.isNull()) return {};
    if (format == kFormatBmp) return EncodeBmp(bitmap, bits);
    if (format == kFormatJpeg) return EncodeJpeg(bitmap, bits, factor);
    return {};
}

bool Save(const std::filesystem::path& file, const Bitmap& bitmap, int32_t format, int32_t bits,
          int32_t factor) {
    const std::vector<uint8_t> bytes = Encode(bitmap, format, bits, factor);
    if (bytes.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int32_t JpegQuality(int32_t factor) {
    factor = std::clamp(factor, kFinestFactor, kCoarsestFactor);
    // 2 -> 100 ... 255 -> 1, rounded to the nearest step.
    constexpr int32_t kSpan = kCoarsestFactor - kFinestFactor;
    return 100 - ((factor - kFinestFactor) * 99 + kSpan / 2) / kSpan;
}

}  // namespace imaging
