/*
 * Shows the update status line: an optional picture that may animate, and a text label to its
 * right. TImageAnimate drives its frames with a single-shot timer that is restarted for each frame
 * with that frame's own delay, and it passes clicks up as imageClicked. showPicture loads by
 * resource name and hides the picture whenever nothing can be shown.
 */
#include "update_status_line.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "widget_helpers.h"

namespace mirandol {

TImageAnimate::TImageAnimate(QWidget* parent) : QLabel(parent) {
    setObjectName("ImageAnimate");
    animation_.setSingleShot(true);
    // The modulo makes the animation loop: with three frames the sequence runs 0, 1, 2, 0, and so
    // on.
    connect(&animation_, &QTimer::timeout, this,
            [this] { showFrame((frame_ + 1) % frameCount()); });
}

void TImageAnimate::setPicture(const StatusPicture& picture) {
    picture_ = picture;
    showFrame(0);
}

void TImageAnimate::clearPicture() {
    animation_.stop();
    picture_ = {};
    // Resetting frame_ and stopping the timer keeps a pending timeout from stepping into an empty
    // picture.
    frame_ = 0;
    clear();
}

void TImageAnimate::showFrame(int frame) {
    if (picture_.frames.isEmpty()) return;
    frame_ = frame;
    setPixmap(QPixmap::fromImage(picture_.frames[frame]));
    // A still picture starts no timer. A delay that is missing for a frame reads as 0.
    if (picture_.frames.size() > 1) animation_.start(picture_.delaysMs.value(frame));
}

void TImageAnimate::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the picture, so dragging out of
    // it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TUpdateStatusLine::TUpdateStatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName("UpdateStatusLine");
    image_ = new TImageAnimate(this);
    label_ = named<QLabel>("labUpdateStatus", this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The stretch pushes the picture and the label to the right end of the line.
    row->addStretch(1);
    row->addWidget(image_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    image_->hide();
    connect(image_, &TImageAnimate::clicked, this, &TUpdateStatusLine::imageClicked);
}

void TUpdateStatusLine::setStatusText(const QString& text) {
    label_->setText(text);
}

void TUpdateStatusLine::showPicture(const QString& name, bool handCursor) {
    // An empty name skips loading and is treated like a picture that failed to load.
    const auto picture = name.isEmpty() ? std::nullopt : LoadStatusPicture(name);
    if (!picture) {
        image_->hide();
        image_->clearPicture();
        return;
    }
    image_->setPicture(*picture);
    if (handCursor)
        image_->setCursor(Qt::PointingHandCursor);
    else
        image_->unsetCursor();
    image_->show();
}

}  // namespace mirandol
