// Tolerant comparison of rendered faces (see image_compare.h).
#include "image_compare.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "testsupport/test_paths.h"

namespace golden {
namespace {

// The largest difference per channel, out of 255, at which two colours still count as the same.
constexpr int kChannelTolerance = 48;

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

// Dots of `a` with no near colour in `b` within one dot.
long OneWay(const QImage& a, const QImage& b) {
    long count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            // Neighbours that fall outside b are skipped, so a dot on the edge is checked against
            // fewer candidates.
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= b.height()) continue;
                const auto* other = reinterpret_cast<const QRgb*>(b.constScanLine(yy));
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int xx = x + dx;
                    found = xx >= 0 && xx < b.width() && Near(row[x], other[xx]);
                }
            }
            count += !found;
        }
    }
    return count;
}

}  // namespace

// Returns -1 when the sizes differ. Both images are converted to RGB32 so their scan lines can be
// read as QRgb. Counting in both directions catches a mark present only in a and a mark present
// only in b, while a line shifted by one dot counts nothing.
long Mismatches(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    return OneWay(ca, cb) + OneWay(cb, ca);
}

std::string CompareWithGolden(const QImage& rendered, const std::string& name) {
    const auto path = testsupport::sourcePath("tools/ticket-render/tests/golden/" + name);
    // With MIRANDOL_UPDATE_GOLDEN set to any value, the rendered image replaces the golden and the
    // comparison reports a match.
    if (std::getenv("MIRANDOL_UPDATE_GOLDEN")) {
        rendered.save(QString::fromStdString(path.string()));
        return {};
    }
    const QImage expected(QString::fromStdString(path.string()));
    // An empty string means a match; any other return is the failure message.
    if (expected.isNull()) return "no golden " + path.string();
    const long mismatches = Mismatches(rendered, expected);
    if (mismatches < 0) return name + ": size differs from the golden";
    if (mismatches > kAllowedMismatches)
        return name + ": " + std::to_string(mismatches) + " dots differ from the golden";
    return {};
}

// Builds a greyscale picture from a raw layer file. It returns a null image when the byte count is
// not width × height; a missing file, for example, reads as 0 bytes.
QImage LayerPicture(const std::string& rawFile, int width, int height) {
    std::ifstream in(rawFile, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    QImage picture(width, height, QImage::Format_Grayscale8);
    if (bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    // Bytes are inverted, so a layer byte of 255 becomes grey 0 (black) and a byte of 0 becomes
    // white.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.scanLine(y)[x] =
                static_cast<uchar>(255 - static_cast<uchar>(bytes[static_cast<std::size_t>(y) * width + x]));
    return picture;
}

}  // namespace golden
