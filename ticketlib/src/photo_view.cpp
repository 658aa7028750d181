// The photo dialog's picture view and its cut frame.
#include "photo_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vendrix {
namespace {

constexpr int kHandle = 7;  // side of a resize handle, inside the frame

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

PhotoView::PhotoView(QWidget* parent, const QRect& geometry, imaging::Bitmap picture, QSize output)
    : QWidget(parent), picture_(std::move(picture)), output_(output) {
    setObjectName(QStringLiteral("pictureView"));
    setGeometry(geometry);
    ratio_ = output.width() > 0 ? double(output.height()) / output.width() : 1.0;
    Fit();
    show();
}

// The picture keeps its proportions: the relatively taller side fills the
// view. The first frame is the output size at the display scale, shrunk
// to fit, in the middle of the view.
void PhotoView::Fit() {
    const int vw = width(), vh = height();
    if (!HasPicture() || vw <= 0 || vh <= 0) return;
    const int64_t pw = picture_.width(), ph = picture_.height();
    int dw = vw, dh = vh;
    if (ph * vw > pw * vh)
        dw = std::max(1, static_cast<int>(pw * vh / ph));
    else
        dh = std::max(1, static_cast<int>(ph * vw / pw));
    display_ = {(vw - dw) / 2, (vh - dh) / 2, (vw - dw) / 2 + dw, (vh - dh) / 2 + dh};
    scale_ = double(dh) / double(ph);
    int fw = static_cast<int>(output_.width() * scale_);
    int fh = static_cast<int>(output_.height() * scale_);
    if (fw > dw) fw = dw, fh = static_cast<int>(fw * ratio_);
    if (fh > dh) fh = dh, fw = static_cast<int>(fh / ratio_);
    frame_ = {(vw - fw) / 2, (vh - fh) / 2, (vw - fw) / 2 + fw, (vh - fh) / 2 + fh};
}

imaging::Bitmap PhotoView::Cut() {
    if (!HasPicture() || scale_ <= 0) return {};
    const int x = std::max(0, static_cast<int>((frame_.l - display_.l) / scale_));
    const int y = std::max(0, static_cast<int>((frame_.t - display_.t) / scale_));
    const int w = static_cast<int>(frame_.width() / scale_) - 2;
    const int h = static_cast<int>(frame_.height() / scale_) - 2;
    picture_ = imaging::CopyRect(picture_, x, y, w, h);
    return picture_;
}

void PhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!HasPicture()) {
        painter.setPen(Qt::white);
        painter.drawLine(0, 0, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, 0, height() - 1);
        return;
    }
    painter.drawImage(display_.rect(), picture_.image());
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
    painter.drawRect(frame_.rect().adjusted(0, 0, -1, -1));
    for (Grip g : {Grip::TopLeft, Grip::Top, Grip::TopRight, Grip::Right, Grip::BottomRight,
                   Grip::Bottom, Grip::BottomLeft, Grip::Left})
        painter.fillRect(HandleRect(g), Qt::black);
}

QRect PhotoView::HandleRect(Grip grip) const {
    const int l = frame_.l, t = frame_.t, r = frame_.r - kHandle, b = frame_.b - kHandle;
    const int cx = (frame_.l + frame_.r - kHandle) / 2, cy = (frame_.t + frame_.b - kHandle) / 2;
    const auto at = [](int x, int y) { return QRect(x, y, kHandle, kHandle); };
    switch (grip) {
        case Grip::TopLeft:
            return at(l, t);
        case Grip::Top:
            return at(cx, t);
        case Grip::TopRight:
            return at(r, t);
        case Grip::Right:
            return at(r, cy);
        case Grip::BottomRight:
            return at(r, b);
        case Grip::Bottom:
            return at(cx, b);
        case Grip::BottomLeft:
            return at(l, b);
        case Grip::Left:
            return at(l, cy);
        default:
            return {};
    }
}

PhotoView::Grip PhotoView::HitTest(QPoint p) const {
    for (Grip g : {Grip::TopLeft, Grip::TopRight, Grip::BottomLeft, Grip::BottomRight, Grip::Top,
                   Grip::Bottom, Grip::Left, Grip::Right})
        if (HandleRect(g).contains(p)) return g;
    return frame_.rect().contains(p) ? Grip::Move : Grip::None;
}

void PhotoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HasPicture()) return;
    pressedAt_ = event->position().toPoint();
    pressedFrame_ = frame_;
    grip_ = HitTest(pressedAt_);
}

void PhotoView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    switch (grip_) {
        case Grip::None:
            return;
        case Grip::Move:
            Move(p);
            break;
        case Grip::Left:
        case Grip::Right:
            WidthLeads(p.x(), grip_ == Grip::Left);
            break;
        default:
            HeightLeads(p.y(),
                        grip_ == Grip::Top || grip_ == Grip::TopLeft || grip_ == Grip::TopRight,
                        grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft);
    }
    update();
}

void PhotoView::mouseReleaseEvent(QMouseEvent*) {
    grip_ = Grip::None;
}

// The frame keeps its size and is pushed back inside the picture.
void PhotoView::Move(QPoint p) {
    Box f = pressedFrame_;
    const QPoint d = p - pressedAt_;
    f.l += d.x(), f.r += d.x(), f.t += d.y(), f.b += d.y();
    const int dx = f.l < display_.l ? display_.l - f.l : f.r > display_.r ? display_.r - f.r : 0;
    const int dy = f.t < display_.t ? display_.t - f.t : f.b > display_.b ? display_.b - f.b : 0;
    f.l += dx, f.r += dx, f.t += dy, f.b += dy;
    frame_ = f;
}

// A side edge: the width leads, the height follows down from the top edge;
// past the picture's bottom the height is cut and the width follows.
void PhotoView::WidthLeads(int x, bool leftEdge) {
    Box f = pressedFrame_;
    if (leftEdge)
        f.l = std::min(std::max(x, display_.l), f.r - kMinWidth);
    else
        f.r = std::max(std::min(x, display_.r), f.l + kMinWidth);
    f.b = f.t + Round(f.width() * ratio_);
    if (f.b > display_.b) {
        f.b = display_.b;
        const int w = Round(f.height() / ratio_);
        if (leftEdge)
            f.l = f.r - w;
        else
            f.r = f.l + w;
    }
    frame_ = f;
}

// Any other handle: the height leads, the width follows to the right (to
// the left for the handles on the left side); past the picture's side the
// width is cut and the height follows.
void PhotoView::HeightLeads(int y, bool topEdge, bool leftSide) {
    Box f = pressedFrame_;
    if (topEdge)
        f.t = std::min(std::max(y, display_.t), f.b - kMinHeight);
    else
        f.b = std::max(std::min(y, display_.b), f.t + kMinHeight);
    const int w = Round(f.height() / ratio_);
    if (leftSide)
        f.l = f.r - w;
    else
        f.r = f.l + w;
    if (f.l < display_.l || f.r > display_.r) {
        if (leftSide)
            f.l = display_.l;
        else
            f.r = display_.r;
        const int h = Round(f.width() * ratio_);
        if (topEdge)
            f.t = f.b - h;
        else
            f.b = f.t + h;
    }
    frame_ = f;
}

}  // namespace vendrix
