// CVideoDialog: its template, the layout around a custom size and the
// visible rectangle of the video.
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "lenscape/dialog_template.h"
#include "lenscape/video_capture.h"
#include "lenscape/video_dialog.h"

using lenscape::DluRect;

// Dialog template 7000: 155 x 201 units, the display area above a row of
// buttons; "C&onfirm" lies on "&Ok" and only one of them is shown.
void CVideoDialog::BuildTemplate() {
    lenscape::ApplyTemplate(*this, "videoDialog", QStringLiteral("Video Capture"), 155, 201);
    grab_ = lenscape::TemplateButton(*this, "&Ok", "grab", {4, 183, 44, 14});
    cancel_ = lenscape::TemplateButton(*this, "&Cancel", "cancel", {57, 183, 40, 14});
    preview_ = lenscape::TemplateButton(*this, "&Preview", "preview", {107, 183, 44, 14});
    confirm_ = lenscape::TemplateButton(*this, "C&onfirm", "confirm", {4, 183, 44, 14});
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("display"));
    area->setGeometry(DluRect(4, 4, 147, 173));
    displayArea_ = area;
    grab_->setDefault(true);
    confirm_->hide();
}

// Lays the dialog out around a display area of the display size: the
// buttons form a column to its right.
void CVideoDialog::ModifyDlgDimension() {
    const int w = display_.width(), h = display_.height();
    const int m = displayArea_->x();
    const QSize button = grab_->size();
    const int c = m + button.height();
    setFixedSize(3 * m + w + button.width(), std::max(h + 2 * m, 4 * c));
    displayArea_->resize(w, h);
    const int x = w + m + 5;
    const int d = std::max(h - 3 * c, m);
    grab_->move(x, d);
    confirm_->move(x, d);
    cancel_->move(x, d + c);
    preview_->move(x, d + 2 * c);
    CenterOnScreen();
}

QRect CVideoDialog::VisibleRect(QSize video, QSize area, QSize display) {
    const int vw = video.width(), vh = video.height();
    const int w = std::max(display.width(), 1), h = std::max(display.height(), 1);
    int rw = area.width(), rh = area.height();
    if (vw < rw) {
        rw = vw;
        rh = vw * h / w;
    }
    if (vh < rh) {
        rh = vh;
        rw = w * vh / h;
    }
    const int x = rw < vw ? (vw - rw) / 2 : 0;
    const int y = rh < vh ? (vh - rh) / 2 : 0;
    return {x, y, rw, rh};
}

// The display area shows the visible rectangle at 1:1: it shrinks to it and
// is centred, the capture window inside takes the whole video scrolled to
// the rectangle's corner.
void CVideoDialog::AdjustDisplayAndPreviewSize() {
    visible_ = VisibleRect(capture_->GetVideoStreamSize(), displayArea_->size(), display_);
    const QSize shown = visible_.size();
    const QPoint corner =
        customSize_ ? QPoint((grab_->x() - shown.width()) / 2, (height() - shown.height()) / 2)
                    : QPoint((width() - shown.width()) / 2, (grab_->y() - shown.height()) / 2);
    displayArea_->setGeometry(QRect(corner, shown));
    capture_->SetCapWndSizeToVideoStream();
    const QPoint offset = visible_.topLeft();
    capture_->SetCapWndPortion(&offset);
    CenterOnScreen();
}

void CVideoDialog::CenterOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) move(s->availableGeometry().center() - rect().center());
}
