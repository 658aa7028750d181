// The capture window: shows the current frame at 1:1, its top-left at the
// scroll position of the video; black where the video does not reach.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace lenscape {

class CaptureWindow : public QWidget {
  public:
    explicit CaptureWindow(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetFrame(QImage frame) {
        frame_ = std::move(frame);
        update();
    }
    const QImage& Frame() const { return frame_; }
    void SetScroll(QPoint scroll) {
        scroll_ = scroll;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage frame_;
    QPoint scroll_;
};

}  // namespace lenscape
