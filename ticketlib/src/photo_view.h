// The picture view of the photo dialog: the picture fitted into a black
// view, and a cut frame of the output's proportions on top that the operator
// moves and resizes inside the picture.
//
//   +------------------- view (black) --------------------+
//   |        +------ display rectangle ------+            |
//   |        |      +-- cut frame --+        |            |
//   |        |      | //////////// |  height = width      |
//   |        |      | //////////// |  x output ratio      |
//   |        |      +--------------+        |            |
//   |        +------------------------------+            |
//   +-----------------------------------------------------+
//
// Edges are kept as left, top, right, bottom with right and bottom outside
// the box, as the cut works with (right - left) and (bottom - top).
#pragma once

#include <QWidget>

#include "lenscape/imaging.h"

namespace vendrix {

class PhotoView : public QWidget {
  public:
    // Smallest frame: the width when it leads, the height when it does.
    static constexpr int kMinWidth = 20;
    static constexpr int kMinHeight = 30;

    PhotoView(QWidget* parent, const QRect& geometry, imaging::Bitmap picture, QSize output);

    bool HasPicture() const { return !picture_.isNull(); }
    QRect DisplayRect() const { return display_.rect(); }
    QRect CutFrame() const { return frame_.rect(); }
    double Scale() const { return scale_; }
    // The picture inside the frame, which from now on is the picture.
    imaging::Bitmap Cut();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct Box {
        int l = 0, t = 0, r = 0, b = 0;
        int width() const { return r - l; }
        int height() const { return b - t; }
        QRect rect() const { return {l, t, r - l, b - t}; }
    };
    enum class Grip {
        None,
        Move,
        Left,
        Right,
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };

    void Fit();
    Grip HitTest(QPoint p) const;
    QRect HandleRect(Grip grip) const;
    void Move(QPoint p);
    void WidthLeads(int x, bool leftEdge);
    void HeightLeads(int y, bool topEdge, bool leftSide);

    imaging::Bitmap picture_;
    QSize output_;
    double ratio_ = 1.0;  // output height / output width
    Box display_;
    double scale_ = 1.0;
    Box frame_;
    Grip grip_ = Grip::None;
    QPoint pressedAt_;
    Box pressedFrame_;
};

}  // namespace vendrix
