/*
 * Turns one band into canvas calls. For each object whose condition holds, it fills, frames and
 * then writes text, so the text lies on top; empty texts are skipped.
 */
#include "report_canvas.h"

namespace mirandol::report {

void CanvasSink::DrawBand(const Band& band, double top) {
    // The highlight is decided once per band and, when it holds, replaces the colour of every text
    // in the band.
    const bool highlighted = band.highlight && eval_.Holds(band.highlight->when);
    for (const TextObject& object : band.objects) {
        if (object.when && !eval_.Holds(*object.when)) continue;
        const RectMm cell{object.x, top + object.y, object.width, object.height};
        if (object.fill) canvas_.FillRect(cell, *object.fill);
        if (object.frame) canvas_.FrameRect(cell, kFrameWidthMm);
        const std::string text = eval_.Text(object.text);
        if (!text.empty())
            canvas_.Text(cell, object, highlighted ? band.highlight->colour : object.colour, text);
    }
}

}  // namespace mirandol::report
