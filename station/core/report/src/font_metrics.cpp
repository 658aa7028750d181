/*
 * Measures a font family once for each bold and italic choice at 1000 pixels per em. It keeps the
 * ascent, the descent and the advance of each windows-1252 byte as fractions of an em in a
 * mutex-guarded cache. It then turns these into text widths and millimetre baselines.
 */
#include "font_metrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <mutex>
#include <tuple>

#include "common/windows1252.h"

namespace mirandol::report {

namespace {

constexpr int kMeasureSize = 1000;  // pixels per em: widths in thousandths, as font files keep them

FontMetricsPerEm measure(const QString& family, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(kMeasureSize);
    font.setBold(bold);
    font.setItalic(italic);
    const QFontMetricsF fm(font);
    FontMetricsPerEm m;
    m.ascent = fm.ascent() / kMeasureSize;
    m.descent = fm.descent() / kMeasureSize;
    // Bytes that map to control characters below U+0020 get no width.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = common::Windows1252CodePoint(static_cast<unsigned char>(byte));
        m.widths[static_cast<std::size_t>(byte)] =
            c < 0x20 ? 0.0 : fm.horizontalAdvance(QString::fromUcs4(&c, 1)) / kMeasureSize;
    }
    return m;
}

}  // namespace

const FontMetricsPerEm& MetricsOf(const QString& family, bool bold, bool italic) {
    static std::mutex mutex;
    static std::map<std::tuple<QString, bool, bool>, FontMetricsPerEm> measured;
    // The cache is a function-local static shared by all callers; a std::map keeps its nodes in
    // place on insertion, so references already returned stay valid.
    const std::lock_guard lock(mutex);
    auto key = std::make_tuple(family, bold, italic);
    auto found = measured.find(key);
    if (found == measured.end()) found = measured.emplace(key, measure(family, bold, italic)).first;
    return found->second;
}

double TextWidthEm(const FontMetricsPerEm& metrics, std::string_view cp1252) {
    double width = 0;
    for (char c : cp1252) width += metrics.widths[static_cast<unsigned char>(c)];
    return width;
}

double CentredBaselineMm(const FontMetricsPerEm& m, double size, double top, double height) {
    const double em = size * kMmPerPoint;
    return top + (height - (m.ascent + m.descent) * em) / 2 + m.ascent * em;
}

}  // namespace mirandol::report
