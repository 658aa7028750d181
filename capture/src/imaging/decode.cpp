// Reading pictures: format sniffing, size limits, completeness checks.
//
// Qt's readers fill in what a truncated file lacks (a JPEG cut short gets a
// grey bottom, a short bitmap garbage rows) and still report success, so
// completeness is checked here before a reader sees the bytes:
//
//   Windows bitmap  "BM" | file size (4) | 0 (4) | pixel offset (4)
//                   | header size (4): 12 = core header, else 40 or more
//                   | width, height (2 each in a core header, else 4 each)
//                   | planes (2) | bits per pixel (2) | compression (4) ...
//                   uncompressed pixels: rows of ((width * bits + 31) / 32) * 4
//                   bytes from the pixel offset; they must all be there.
//   JPEG            FF D8 FF ... segments ... FF DA scan ... FF D9
//                   inside the scan an FF byte is always followed by 00 or a
//                   restart marker, so the end marker after the last scan
//                   start shows that the picture is whole.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "lenscape/imaging.h"

namespace imaging {
namespace {

enum class Kind { Unknown, Bmp, Jpeg, Png };

Kind Sniff(std::span<const uint8_t> b) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return Kind::Bmp;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Kind::Jpeg;
    if (b.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), b.begin())) return Kind::Png;
    return Kind::Unknown;
}

uint32_t Le(std::span<const uint8_t> b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

struct BmpHeader {
    int64_t width = 0, height = 0;
    int32_t bits = 0;
    uint32_t compression = 0;
    uint32_t pixelOffset = 0;
};

std::optional<BmpHeader> ReadBmpHeader(std::span<const uint8_t> b) {
    if (b.size() < 26) return std::nullopt;
    BmpHeader h;
    h.pixelOffset = Le(b, 10, 4);
    const uint32_t headerSize = Le(b, 14, 4);
    if (headerSize == 12) {
        h.width = Le(b, 18, 2);
        h.height = Le(b, 20, 2);
        h.bits = static_cast<int32_t>(Le(b, 24, 2));
        return h;
    }
    if (headerSize < 40 || b.size() < 34) return std::nullopt;
    h.width = static_cast<int32_t>(Le(b, 18, 4));
    h.height = static_cast<int32_t>(Le(b, 22, 4));
    h.bits = static_cast<int32_t>(Le(b, 28, 2));
    h.compression = Le(b, 30, 4);
    return h;
}

// Uncompressed pixel rows must all lie inside the data; compressed ones are
// bounded by Qt's decoder itself.
bool BmpComplete(std::span<const uint8_t> b, const BmpHeader& h) {
    constexpr uint32_t kRgb = 0, kBitfields = 3;
    if (h.compression != kRgb && h.compression != kBitfields) return true;
    const int64_t rowBytes = (h.width * h.bits + 31) / 32 * 4;
    const int64_t rows = h.height < 0 ? -h.height : h.height;
    // Rows too many to count (a hostile header) can never be complete.
    int64_t pixelBytes = 0;
    if (__builtin_mul_overflow(rowBytes, rows, &pixelBytes)) return false;
    return pixelBytes <= static_cast<int64_t>(b.size()) - int64_t{h.pixelOffset};
}

bool JpegComplete(std::span<const uint8_t> b) {
    std::size_t lastScan = 0;
    for (std::size_t i = b.size() - 1; i > 0; --i) {
        if (b[i - 1] == 0xFF && b[i] == 0xDA) {
            lastScan = i + 1;
            break;
        }
    }
    if (lastScan == 0) return false;
    for (std::size_t i = lastScan; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xD9) return true;
    return false;
}

int32_t SupportedDepth(int32_t bits) {
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    if (bits <= 16) return 16;
    return 24;
}

const char* QtFormat(Kind kind) {
    switch (kind) {
        case Kind::Bmp:
            return "bmp";
        case Kind::Jpeg:
            return "jpeg";
        default:
            return "png";
    }
}

bool SensibleSize(QSize size) {
    return size.isValid() && size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide &&
           size.height() <= kMaxSide && int64_t{size.width()} * size.height() <= kMaxPixels;
}

// A reader over the bytes (not copied) with its format set, and the depth
// the picture counts as; nullopt for anything not to be decoded.
struct Probe {
    FileInfo info;
    QByteArray bytes;
};

std::optional<Probe> ProbeBytes(std::span<const uint8_t> data) {
    const Kind kind = Sniff(data);
    if (kind == Kind::Unknown || data.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    Probe p;
    p.info.format = kind == Kind::Jpeg ? kFormatJpeg : kFormatBmp;
    if (kind == Kind::Bmp) {
        const auto h = ReadBmpHeader(data);
        if (!h || !BmpComplete(data, *h)) return std::nullopt;
        p.info.bitsPerPixel = SupportedDepth(h->bits);
    }
    if (kind == Kind::Jpeg && !JpegComplete(data)) return std::nullopt;
    p.bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                      static_cast<qsizetype>(data.size()));
    QBuffer buffer(&p.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QtFormat(kind));
    const QSize size = reader.size();
    if (!SensibleSize(size)) return std::nullopt;
    p.info.width = size.width();
    p.info.height = size.height();
    if (kind != Kind::Bmp) {
        const QImage::Format f = reader.imageFormat();
        p.info.bitsPerPixel = f == QImage::Format_Grayscale8 ? 8
                              : f == QImage::Format_Mono     ? 1
                                                             : 24;
    }
    return p;
}

}  // namespace

Bitmap::Bitmap(QImage image) : image_(std::move(image)), bits_(DepthOf(image_)) {}

Bitmap::Bitmap(QImage image, int32_t bitsPerPixel)
    : image_(std::move(image)), bits_(image_.isNull() ? 0 : SupportedDepth(bitsPerPixel)) {}

int32_t Bitmap::DepthOf(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_Invalid:
            return 0;
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return 1;
        case QImage::Format_Indexed8:
            return image.colorCount() <= 16 ? 4 : 8;
        case QImage::Format_Grayscale8:
            return 8;
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
        case QImage::Format_RGB444:
            return 16;
        default:
            return 24;
    }
}

bool Available() {
    static const bool available = [] {
        const QList<QByteArray> readers = QImageReader::supportedImageFormats();
        const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
        return readers.contains("bmp") && readers.contains("jpeg") && writers.contains("jpeg");
    }();
    return available;
}

std::optional<FileInfo> ReadInfo(std::span<const uint8_t> bytes) {
    auto probe = ProbeBytes(bytes);
    if (!probe) return std::nullopt;
    return probe->info;
}

std::optional<FileInfo> ReadFileInfo(const std::filesystem::path& file) {
    const auto bytes = ReadFile(file);
    if (!bytes) return std::nullopt;
    return ReadInfo(*bytes);
}

Bitmap Decode(std::span<const uint8_t> bytes) {
    auto probe = ProbeBytes(bytes);
    if (!probe) return {};
    QBuffer buffer(&probe->bytes);
    buffer.open(QIODevice::ReadOnly);
    const Kind kind = Sniff(bytes);
    QImageReader reader(&buffer, QtFormat(kind));
    QImage image;
    if (!reader.read(&image) || image.size() != QSize(probe->info.width, probe->info.height))
        return {};
    return Bitmap(std::move(image), probe->info.bitsPerPixel);
}

Bitmap Load(const std::filesystem::path& file) {
    const auto bytes = ReadFile(file);
    if (!bytes) return {};
    return Decode(*bytes);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file,
                                             std::size_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > maxBytes) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;
    return bytes;
}

}  // namespace imaging
