// Text objects of a mask, drawn one bit per dot.
//
// The bitmap is ((right - left + 15) / 16) * 16 dots wide and bottom - top
// rows high at the object's top-left corner. The fill pass sets every dot
// (merged with the fill colour's ink), the text pass sets the dots of the
// glyphs (merged with the line colour's ink).
#include <QPainter>

#include "mono_canvas.h"
#include "text_drawing.h"
#include "vendrix.h"
#include "vendrix/image_driver.h"

int32_t CImageDriver::ConvertText(const OBJ_PROPERTY& object, const char* line,
                                  const FONT_RECORD& font, bool fillPass) {
    const bool colourLayer = layer_ >= kLayerYellow && layer_ <= kLayerCyan;
    // Black text comes from the black layer alone, unless that is suppressed.
    if (!fillPass && colourLayer && (object.lineColour & 0xFFFFFF) == 0 && !blackSuppressed_)
        return 0;
    if (!vendrix::SensibleRect(object)) return 0;
    const int64_t width = ((int64_t{object.right} - object.left + 15) / 16) * 16;
    const int64_t height = int64_t{object.bottom} - object.top;
    vendrix::MonoCanvas canvas(object.left, object.top, width, height, GetTicketSize());
    if (canvas.empty()) return 0;
    if (!fillPass) {
        const auto qfont = vendrix::FontFromRecord(font);
        if (!qfont) {
            // Absurd sizes, or no fonts in a console-only host: the object fails.
            errorText_ = vendrix::kTextFont;
            return VX_E_HANDLE;
        }
        QPainter p;
        canvas.Begin(p);
        p.setFont(*qfont);
        p.setPen(vendrix::MonoCanvas::Ink());
        const QRectF rect(0, 0, static_cast<qreal>(int64_t{object.right} - object.left),
                          static_cast<qreal>(height));
        vendrix::DrawMaskText(p, rect, object.textFormat, font.escapement,
                              vendrix::DecodeLine(line));
    }
    QImage& bits = canvas.Image();
    if (fillPass) bits.fill(1);
    const VxRect target = canvas.Target();
    // The fill covers the object's rectangle, not the rounded bitmap.
    const VxRect clipped{target.left, target.top,
                         static_cast<int32_t>(std::min<int64_t>(target.right, object.right)),
                         target.bottom};
    return OutImage(GetOutColor(fillPass ? object.fillColour : object.lineColour),
                    static_cast<int32_t>(bits.bytesPerLine()), bits.height(), clipped,
                    bits.constBits());
}
