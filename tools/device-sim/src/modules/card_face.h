// The printed face of one card as a USB coder lays it down, kept as a
// picture a person can look at (PNG). The coder's own frame is turned by a
// quarter against the host's: host (x, y) is coder (640 - y, x). The
// picture is drawn the host's way round: 1016 dots along, 640 across.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

#include "bytes.h"

namespace devsim {

class CardFace {
  public:
    CardFace();
    void clear();
    // Coder-frame primitives.
    void line(int X1, int Y1, int X2, int Y2, int width);
    void rect(int X1, int Y1, int X2, int Y2, int lineWidth);
    void circle(int X, int Y, int radius);
    void text(int X, int Y, int rotationCode, int font, int style, const std::string& text);
    void barcode(int x, int y, int rotationCode, int height, const std::string& digits);
    // One image slice: rows of 16-dot words, most significant byte first,
    // a cleared bit is a black dot.
    void imageSlice(int X, int firstRow, int width, int rows, ByteView words);
    bool save(const std::string& path) const;
    bool blank() const { return blank_; }

  private:
    QImage image_;
    bool blank_ = true;
};

}  // namespace devsim
