// The update status line of the main window: the picture `ImageAnimate`
// and, 6 pixels to its right and centred on it vertically, the label
// `labUpdateStatus`. Both start empty and hidden.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "status_picture.h"

namespace mirandol {

// The status picture: a still picture or a looping animation; a click is
// passed on.
class TImageAnimate : public QLabel {
    Q_OBJECT
  public:
    explicit TImageAnimate(QWidget* parent = nullptr);
    void setPicture(const StatusPicture& picture);
    void clearPicture();
    int frameCount() const { return static_cast<int>(picture_.frames.size()); }
    int currentFrame() const { return frame_; }

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showFrame(int frame);

    StatusPicture picture_;
    int frame_ = 0;
    QTimer animation_;
};

class TUpdateStatusLine : public QWidget {
    Q_OBJECT
  public:
    explicit TUpdateStatusLine(QWidget* parent = nullptr);

    void setStatusText(const QString& text);
    // Loads the picture of that resource name and shows it; an empty name
    // (or a picture that cannot be shown) hides and clears it. The hand
    // cursor marks a picture that acts on a click.
    void showPicture(const QString& name, bool handCursor);

  signals:
    void imageClicked();

  private:
    TImageAnimate* image_;
    QLabel* label_;
};

}  // namespace mirandol
