// Fonts, format flags and escapement of mask texts (rules in text_drawing.h).
#include "text_drawing.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "common/windows1252.h"
#include "gui_app.h"

namespace vendrix {

const char* const kTextFont = "Fehler bei 'CreateFontIndirect'";

namespace {

// A record height of 0 is replaced by this cell height, which PixelSize then converts to an em
// size through the face's metrics.
constexpr int32_t kDefaultCellHeight = 16;
// Pitch is kept in the low two bits of pitchAndFamily and the family in the high nibble.
// FallbackFamily masks with 0x03 and kFamilyMask before it compares.
constexpr uint8_t kFixedPitch = 0x01;
constexpr uint8_t kFamilyMask = 0xF0;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilyModern = 0x30;

struct Substitute {
    const char* face;
    const char* family;
};
// The keys are lower case because ResolveFamily trims and lower-cases the face before comparing.
// Matching is exact, so "arial black" matches none of these keys.
constexpr Substitute kSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

// For example, 0x31 has pitch 1, so it gives Liberation Mono. 0x12 has pitch 2 and family 0x10, so
// it gives Liberation Serif. 0x00 gives Liberation Sans.
QString FallbackFamily(uint8_t pitchAndFamily) {
    const uint8_t family = pitchAndFamily & kFamilyMask;
    if ((pitchAndFamily & 0x03) == kFixedPitch || family == kFamilyModern)
        return QStringLiteral("Liberation Mono");
    if (family == kFamilyRoman) return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

// The substitutes are checked before the font database, so an installed Arial is still drawn as
// Liberation Sans.
QString ResolveFamily(const QString& face, uint8_t pitchAndFamily) {
    const QString key = face.trimmed().toLower();
    for (const Substitute& s : kSubstitutes)
        if (key == QLatin1String(s.face)) return QString::fromLatin1(s.family);
    // The database is asked with the trimmed face in its original letter case. The lower-cased key
    // only decides whether the face is empty.
    if (!key.isEmpty() && QFontDatabase::hasFamily(face.trimmed())) return face.trimmed();
    return FallbackFamily(pitchAndFamily);
}

// Pixel (em) size of a record's height for `family`.
int PixelSize(const QString& family, int32_t height) {
    // A negative height is the em itself, so -20 gives 20 pixels. FontFromRecord's range check
    // keeps -height within kMaxFontDots.
    if (height < 0) return std::max(1, -height);
    const int32_t cell = height == 0 ? kDefaultCellHeight : height;
    // A positive height is the cell height (ascent + descent), which is
    // larger than the em by the face's internal leading.
    QFont probe(family);
    // Probing at 1000 pixels turns ascent plus descent into a ratio of the em with three digits of
    // precision.
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    // For example, ascent plus descent of 1150 at 1000 px gives cellPerEm 1.15. A cell of 23 then
    // gives an em of lround(23 / 1.15) = 20 pixels.
    const double cellPerEm = (metrics.ascent() + metrics.descent()) / 1000.0;
    return std::max(1, static_cast<int>(std::lround(cell / (cellPerEm > 0 ? cellPerEm : 1.0))));
}

// Horizontal stretch (percent) that gives an average character width.
int Stretch(const QFont& font, int32_t width) {
    // The average width depends on the pixel size and weight already set on `font`, so
    // FontFromRecord calls this last.
    const double natural = QFontMetricsF(font).averageCharWidth();
    if (width == 0 || natural <= 0) return QFont::Unstretched;
    // For example, natural 8 and width 12 give 150 percent. A negative width counts by its
    // magnitude, and the clamp keeps the result within Qt's stretch range.
    const auto percent = std::lround(100.0 * std::abs(width) / natural);
    return static_cast<int>(std::clamp<long>(percent, 1, 4000));
}

// TextDontClip is always set. Centre wins over right, and left is the default.
int QtFlags(int32_t format) {
    int flags = Qt::TextDontClip;
    if (format & kTextCentre)
        flags |= Qt::AlignHCenter;
    else if (format & kTextRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Like DrawText, vertical placement needs a single line.
    if ((format & kTextSingleLine) && (format & kTextVCentre))
        flags |= Qt::AlignVCenter;
    else if ((format & kTextSingleLine) && (format & kTextBottom))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // Windows flags without a counterpart here add nothing to the Qt flags.
    if (format & kTextSingleLine) flags |= Qt::TextSingleLine;
    if (format & kTextWordBreak) flags |= Qt::TextWordWrap;
    if (format & kTextExpandTabs) flags |= Qt::TextExpandTabs;
    return flags;
}

}  // namespace

QString FontFamily(const FONT_RECORD& record) {
    // The face field need not be NUL-terminated, so strnlen stops at the array's size.
    const std::string face(record.faceName, strnlen(record.faceName, sizeof record.faceName));
    // Without a GUI application the font database cannot be asked, so only the pitch-and-family
    // fallback applies, and nothing is cached.
    if (!EnsureGuiApplication()) return FallbackFamily(record.pitchAndFamily);
    // Looking a family up asks fontconfig; masks use few faces, so remember.
    static thread_local std::map<std::pair<std::string, uint8_t>, QString> known;
    const auto key = std::make_pair(face, record.pitchAndFamily);
    auto it = known.find(key);
    constexpr std::size_t kRemembered = 64;
    // When a new key arrives with 64 entries held, the whole cache is emptied instead of evicting
    // single entries.
    if (it == known.end() && known.size() >= kRemembered) known.clear();
    if (it == known.end())
        it = known.emplace(key, ResolveFamily(DecodeLine(face.c_str()), record.pitchAndFamily))
                 .first;
    return it->second;
}

std::optional<QFont> FontFromRecord(const FONT_RECORD& record) {
    // The sizes are checked first, so PixelSize and Stretch only ever see values within
    // ±kMaxFontDots.
    if (record.height < -kMaxFontDots || record.height > kMaxFontDots ||
        record.width < -kMaxFontDots || record.width > kMaxFontDots)
        return std::nullopt;
    if (!EnsureGuiApplication()) return std::nullopt;
    const QString family = FontFamily(record);
    QFont font(family);
    font.setPixelSize(PixelSize(family, record.height));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);  // as GDI text output
    // Zero or negative weight becomes 400 and anything above 1000 becomes 1000. This matches the
    // 1–1000 scale that QFont::Weight uses.
    const int32_t weight = record.weight <= 0 ? 400 : std::min(record.weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    // Stretch measures the font as configured so far, so it must stay after the size and style
    // settings.
    font.setStretch(Stretch(font, record.width));
    return font;
}

QString DecodeLine(const char* line) {
    QString out;
    // A null line gives an empty string.
    if (!line) return out;
    const std::size_t n = std::strlen(line);
    out.reserve(static_cast<qsizetype>(n));
    // Each byte becomes exactly one UTF-16 unit, so the result has the same length as the input.
    for (std::size_t i = 0; i < n; ++i)
        out.append(QChar(static_cast<char16_t>(
            common::Windows1252CodePoint(static_cast<unsigned char>(line[i])))));
    return out;
}

// For example, at 90 degrees with cx 100, cy 20 and both centre flags, dx = 100·(1−0) − 20·1 = 80
// widens the right edge by 80. dy = 20·(1−0) + 100·1 = 120 extends the bottom by 120. Only one
// edge per axis moves.
QRectF EscapementShift(QRectF rect, int32_t format, double degrees, double cx, double cy) {
    const double a = degrees * std::numbers::pi / 180.0;
    if (format & kTextCentre) {
        const double dx = cx * (1 - std::cos(a)) - cy * std::sin(a);
        if (dx > 0)
            rect.setRight(rect.right() + dx);
        else
            rect.setLeft(rect.left() + dx);
    }
    if (format & kTextVCentre) {
        const double dy = cy * (1 - std::cos(a)) + cx * std::sin(a);
        if (dy > 0)
            rect.setBottom(rect.bottom() + dy);
        else
            rect.setTop(rect.top() + dy);
    }
    return rect;
}

void DrawMaskText(QPainter& painter, QRectF rect, int32_t format, int32_t escapement,
                  const QString& text) {
    const int flags = QtFlags(format);
    // Escapement is in tenths of a degree, so 900 gives 90 and 3650 gives 5. A negative escapement
    // keeps its sign under %: −900 gives −90, which turns the text clockwise.
    const int degrees = (escapement / 10) % 360;
    if (degrees == 0) {
        painter.drawText(rect, flags, text);
        return;
    }
    // The extent comes from the painter's current font, so the caller must set the font before
    // drawing.
    const QFontMetricsF metrics(painter.font());
    rect = EscapementShift(rect, format, degrees, metrics.horizontalAdvance(text),
                           metrics.height());
    // The text is laid out as if upright, then turned about the top-left
    // corner of its own box (counter-clockwise, as on Windows).
    const QRectF laid = painter.boundingRect(rect, flags, text);
    // save and restore keep the translation and rotation from leaking into later drawing on the
    // same painter.
    painter.save();
    painter.translate(laid.topLeft());
    // Qt's positive angles turn clockwise on a y-down device, so the angle is negated to turn
    // counter-clockwise.
    painter.rotate(-degrees);
    painter.drawText(QRectF(QPointF(0, 0), laid.size()), flags, text);
    painter.restore();
}

}  // namespace vendrix
