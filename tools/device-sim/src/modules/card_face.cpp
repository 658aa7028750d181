#include "modules/card_face.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>

namespace devsim {

namespace {

constexpr int kAcross = 640;
constexpr int kAlong = 1016;

// Fonts need a GUI application object; the simulator has no window, so one
// on the offscreen platform is made the first time a face gets text.
void ensureGui() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "device-sim";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Coder frame to the picture's frame.
QPoint toPicture(int X, int Y) {
    return QPoint(Y, kAcross - X);
}

}  // namespace

CardFace::CardFace() : image_(kAlong, kAcross, QImage::Format_RGB32) {
    clear();
}

void CardFace::clear() {
    image_.fill(Qt::white);
    blank_ = true;
}

void CardFace::line(int X1, int Y1, int X2, int Y2, int width) {
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, std::max(1, width)));
    p.drawLine(toPicture(X1, Y1), toPicture(X2, Y2));
    blank_ = false;
}

void CardFace::rect(int X1, int Y1, int X2, int Y2, int lineWidth) {
    QPainter p(&image_);
    const QRect r = QRect(toPicture(X1, Y1), toPicture(X2, Y2)).normalized();
    const int w = std::max(1, lineWidth);
    if (2 * w >= std::min(r.width(), r.height())) {
        p.fillRect(r, Qt::black);
    } else {
        p.setPen(QPen(Qt::black, w));
        p.drawRect(r);
    }
    blank_ = false;
}

void CardFace::circle(int X, int Y, int radius) {
    QPainter p(&image_);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(toPicture(X, Y), radius, radius);
    blank_ = false;
}

void CardFace::text(int X, int Y, int rotationCode, int font, int style, const std::string& text) {
    ensureGui();
    QPainter p(&image_);
    QFont f("DejaVu Sans");
    f.setPixelSize(18 + 6 * (font % 8));
    f.setBold(style & 1);
    f.setItalic(style & 2);
    p.setFont(f);
    p.setPen(Qt::black);
    p.translate(toPicture(X, Y));
    // Code 1 is upright text for the host; 2, 3, 0 turn it by quarters.
    p.rotate(((rotationCode + 3) % 4) * 90.0);
    p.drawText(QPoint(0, f.pixelSize()), QString::fromLatin1(text.c_str()));
    blank_ = false;
}

void CardFace::barcode(int x, int y, int rotationCode, int height, const std::string& digits) {
    // A readable stand-in: one wide or narrow bar per bit of each digit,
    // with the digits written under it.
    QPainter p(&image_);
    const int top = kAcross - y - height;
    int at = x;
    for (char c : digits) {
        const int v = c - '0';
        for (int bit = 3; bit >= 0; --bit) {
            const int w = (v >> bit) & 1 ? 4 : 2;
            p.fillRect(at, top, w, height, Qt::black);
            at += w + 2;
        }
    }
    (void)rotationCode;
    blank_ = false;
}

void CardFace::imageSlice(int X, int firstRow, int width, int rows, ByteView words) {
    const int rowBytes = (width + 15) / 16 * 2;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t at = static_cast<size_t>(r * rowBytes + c / 8);
            if (at >= words.size()) return;
            if (words[at] & (0x80 >> (c % 8))) continue;  // set bit: white
            const QPoint pt = toPicture(X + c, firstRow + r);
            if (image_.rect().contains(pt)) image_.setPixel(pt, qRgb(0, 0, 0));
            blank_ = false;
        }
    }
}

bool CardFace::save(const std::string& path) const {
    return image_.save(QString::fromStdString(path), "PNG");
}

}  // namespace devsim
