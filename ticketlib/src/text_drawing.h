// Text of ticket masks on a QPainter: fonts from the logical font record,
// the Windows text-drawing format flags and the escapement shift. The coder
// rendering and the office-printer drawing share these.
//
// Font faces. A face is taken when it is installed; a few Windows faces map
// to their metric-compatible Liberation faces (Arial, Helvetica -> Liberation
// Sans; Arial Narrow -> Liberation Sans Narrow; Times New Roman, Times ->
// Liberation Serif; Courier New, Courier -> Liberation Mono). Any other face
// that is missing, and an empty face name, falls back by the record's pitch
// and family: fixed pitch or the modern family -> Liberation Mono, the roman
// family -> Liberation Serif, anything else -> Liberation Sans.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

#include "vendrix/mask_file.h"

class QPainter;

namespace vendrix {

// Windows text-drawing format flags of text objects.
enum : int32_t {
    kTextCentre = 0x01,
    kTextRight = 0x02,
    kTextVCentre = 0x04,
    kTextBottom = 0x08,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextExpandTabs = 0x40,
};

// Error text of a font record that cannot become a font (windows-1252).
extern const char* const kTextFont;

// Largest character height or width a font record may ask for, in dots.
constexpr int32_t kMaxFontDots = 8192;

// The family a font record is drawn with (rule above).
QString FontFamily(const FONT_RECORD& record);

// The font of a record: height < 0 is the character height, > 0 the cell
// height, 0 a default of 16 dots cell height; width (average character
// width) 0 keeps the face's proportions; weight 0 is normal; never
// antialiased. None when fonts cannot be used or the sizes are beyond
// kMaxFontDots.
std::optional<QFont> FontFromRecord(const FONT_RECORD& record);

// An expanded text line (windows-1252) as a QString.
QString DecodeLine(const char* line);

// Draws `text` into `rect` with the painter's font and pen as DrawText
// would with `format` plus no clipping and no prefix processing. With an
// escapement (tenths of a degree) the text turns about its own top-left
// corner, the rectangle first shifted so that centred text stays centred.
void DrawMaskText(QPainter& painter, QRectF rect, int32_t format, int32_t escapement,
                  const QString& text);

// The rectangle shift for escapement angle `degrees` and text extent
// (cx, cy): centring (flag 1) moves the right edge by cx(1 - cos a) - cy sin a
// when positive, else the left edge; vertical centring (flag 4) moves the
// bottom edge by cy(1 - cos a) + cx sin a when positive, else the top edge.
QRectF EscapementShift(QRectF rect, int32_t format, double degrees, double cx, double cy);

}  // namespace vendrix
