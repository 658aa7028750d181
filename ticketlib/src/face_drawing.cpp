// Drawing the face of a ticket in colour, as on an office printer or the
// screen: one painter unit per dot, objects in mask order, moved by the
// print position.
#include <QImage>
#include <QPainter>
#include <optional>

#include "barcode_symbols.h"
#include "gui_app.h"
#include "mask_pen.h"
#include "mono_canvas.h"
#include "text_drawing.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace {

using vendrix::PenKind;

// Text lines that begin with this byte are not drawn.
constexpr char kEscape = 0x1B;
// Barcode objects wider than this draw each QR module 4 dots square; narrower ones draw them 3
// dots square.
constexpr int32_t kWideQrObject = 100;

// The low byte is red, then green, then blue.
QColor WindowsColour(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The object moved by the print position; none when that takes it far
// off any ticket.
std::optional<OBJ_PROPERTY> Moved(OBJ_PROPERTY o, VxPoint by) {
    // The sums are taken in int64, so the print position cannot overflow the int32 coordinates.
    // Any coordinate beyond kMaxCoordinate drops the whole object.
    const int64_t coords[] = {int64_t{o.left} + by.x, int64_t{o.top} + by.y,
                              int64_t{o.right} + by.x, int64_t{o.bottom} + by.y};
    for (int64_t v : coords)
        if (v < -vendrix::kMaxCoordinate || v > vendrix::kMaxCoordinate) return std::nullopt;
    o.left = static_cast<int32_t>(coords[0]);
    o.top = static_cast<int32_t>(coords[1]);
    o.right = static_cast<int32_t>(coords[2]);
    o.bottom = static_cast<int32_t>(coords[3]);
    return o;
}

QRectF Rect(const OBJ_PROPERTY& o) {
    return QRectF(o.left, o.top, qreal(o.right) - o.left, qreal(o.bottom) - o.top);
}

// Framed shapes and lines move in by half the pen so that the pen's outer
// edge lands on the rectangle.
void Shrink(OBJ_PROPERTY& o) {
    // With pen 5, left and top move in by 2 and right and bottom by 2. With pen 4 it is 2 and 1.
    // With pen 1 nothing moves.
    const auto pen = static_cast<int32_t>(vendrix::MaskPenWidth(o));
    o.left += pen / 2;
    o.top += pen / 2;
    o.right -= (pen - 1) / 2;
    o.bottom -= (pen - 1) / 2;
}

void DrawPicture(QPainter& p, const OBJ_PROPERTY& o, std::span<const uint8_t> data) {
    if (data.empty()) return;
    // Any format Qt can decode is drawn, stretched to the object. Data that will not decode draws
    // nothing.
    const QImage picture = QImage::fromData(data.data(), static_cast<int>(data.size()));
    if (!picture.isNull()) p.drawImage(Rect(o), picture);
}

void DrawShape(QPainter& p, OBJ_PROPERTY o) {
    const bool frame = !(o.flags & kObjNoFrame);
    p.setPen(frame ? vendrix::MaskPen(o, WindowsColour(o.lineColour), PenKind::Geometric)
                   : QPen(Qt::NoPen));
    p.setBrush(o.flags & kObjNoFill ? QBrush(Qt::NoBrush) : QBrush(WindowsColour(o.fillColour)));
    // Only a framed shape is shrunk; an unframed fill covers the whole rectangle.
    if (frame) Shrink(o);
    const QRectF r = vendrix::WindowsShapeRect(o.left, o.top, o.right, o.bottom);
    if (o.type == kObjRectangle)
        p.drawRect(r);
    else
        p.drawEllipse(r);
}

void DrawLine(QPainter& p, OBJ_PROPERTY o) {
    const int64_t pen = vendrix::MaskPenWidth(o);
    // The pen is never thinner than one dot.
    p.setPen(QPen(Qt::black, static_cast<qreal>(std::max<int64_t>(pen, 1)), Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    Shrink(o);
    // Near-flat lines are made exactly horizontal. With pen 3, top 10, bottom 14, left 0 and right
    // 50: 14 - 3 = 11 ≤ 12 and 50 > 6, so bottom becomes 10.
    if (o.bottom - pen <= o.top + 2 && o.right - o.left > 2 * pen) o.bottom = o.top;
    // This checks for near-vertical lines after the horizontal test, so it sees any bottom already
    // changed above.
    if (o.right - pen <= o.left + 2 && o.bottom - o.top > 2 * pen) o.right = o.left;
    if (o.flags & kObjLineRising)
        p.drawLine(QPointF(o.right, o.top), QPointF(o.left, o.bottom));
    else
        p.drawLine(QPointF(o.left, o.top), QPointF(o.right, o.bottom));
}

void DrawText(QPainter& p, const OBJ_PROPERTY& o, const FONT_RECORD& record, const char* line) {
    // Nothing is drawn for a null line, an escaped line, or a font record Qt cannot turn into a
    // font.
    if (!line || line[0] == kEscape) return;
    const auto font = vendrix::FontFromRecord(record);
    if (!font) return;
    // The background fill includes the right and bottom edges, one dot beyond Rect(o).
    if (!(o.flags & kObjNoFill))
        p.fillRect(QRectF(o.left, o.top, qreal(o.right) - o.left + 1, qreal(o.bottom) - o.top + 1),
                   WindowsColour(o.fillColour));
    p.setFont(*font);
    p.setPen(WindowsColour(o.lineColour));
    vendrix::DrawMaskText(p, Rect(o), o.textFormat, record.escapement, vendrix::DecodeLine(line));
}

void DrawQrCode(QPainter& p, const OBJ_PROPERTY& o, const std::string& text) {
    vendrix::QrSymbol symbol;
    if (!symbol.Encode(text)) return;
    // Modules are filled black or white from the object's top-left corner, with no margin added
    // around the symbol.
    const int32_t dots = o.right - o.left > kWideQrObject ? 4 : 3;
    for (int32_t y = 0; y < symbol.Width(); ++y)
        for (int32_t x = 0; x < symbol.Width(); ++x)
            p.fillRect(QRectF(o.left + qreal(x) * dots, o.top + qreal(y) * dots, dots, dots),
                       symbol.Dark(x, y) ? Qt::black : Qt::white);
}

void DrawInterleaved(QPainter& p, const OBJ_PROPERTY& o, const std::string& text, int32_t zoom) {
    vendrix::Interleaved2of5 code;
    std::string error;
    // A zoom below 1 becomes 2.
    if (!vendrix::MakeInterleaved2of5(text, zoom < 1 ? 2 : zoom, code, error)) return;
    p.fillRect(Rect(o), Qt::white);
    for (const vendrix::Bar& bar : code.bars) {
        // Drawing stops at the first bar that would reach the right edge. All bars after it are
        // left out.
        if (int64_t{o.left} + bar.x + bar.width >= o.right) break;
        p.fillRect(QRectF(qreal(o.left) + bar.x, o.top, bar.width, qreal(o.bottom) - o.top),
                   Qt::black);
    }
}

}  // namespace

int32_t CTickObject::DrawObjects(QPainter& painter, const PhotoSource& photos) {
    // Without a driver nothing is drawn and VX_E_MASK_INDEX is returned.
    if (!driver_) return VX_E_MASK_INDEX;
    vendrix::EnsureGuiApplication();
    // The painter state is saved so that pens, brushes, fonts and the antialiasing switches below
    // do not outlast the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    int32_t photoNumber = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const MaskObject& object = objects_[i];
        // Each object is moved by the current print position. One that lands out of range is
        // skipped, not clipped.
        const auto moved = Moved(object.prop, GetPrnPosition());
        if (!moved) continue;
        const OBJ_PROPERTY& o = *moved;
        switch (o.type) {
            case kObjPicture:
                DrawPicture(painter, o, {pictures_[i].data(), pictures_[i].size()});
                break;
            case kObjPhoto: {
                // Every photo object takes a number, suppressed ones too, so k is the photo's
                // place among the mask's photos.
                const int32_t k = photoNumber++;
                if (suppressAcquire_) break;
                // A given photo source is asked by photo number. Without one, the ticket's own
                // photo is taken by object index.
                const CPicture photo = photos ? CPicture(photos(k), o.flags, o.right - o.left,
                                                         o.bottom - o.top)
                                              : GetPhoto(i);
                DrawPicture(painter, o, {photo.data(), photo.size()});
                break;
            }
            case kObjRectangle:
            case kObjEllipse:
                DrawShape(painter, o);
                break;
            case kObjLine:
                DrawLine(painter, o);
                break;
            case kObjText:
            case kObjText2: {
                FONT_RECORD record;
                if (!object.font(record)) break;
                DrawText(painter, o, record, CreateLine(object.text().c_str()));
                break;
            }
            case kObjBarcode:
                // Every barcode object draws the same integratedBarcode_ text.
                if (o.flags & kObjQrCode)
                    DrawQrCode(painter, o, integratedBarcode_);
                else
                    DrawInterleaved(painter, o, integratedBarcode_, barcodeZoom_);
                break;
            default:
                break;
        }
    }
    painter.restore();
    return 0;
}
