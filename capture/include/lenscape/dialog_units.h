// Dialog units of the original dialog templates (font MS Sans Serif 8) in
// pixels: four horizontal units are 6 pixels, eight vertical units 13.
#pragma once

#include <QRect>

namespace lenscape {

constexpr int DluX(int units) {
    return (units * 6 + 2) / 4;
}
constexpr int DluY(int units) {
    return (units * 13 + 4) / 8;
}
constexpr QRect DluRect(int x, int y, int width, int height) {
    return {DluX(x), DluY(y), DluX(width), DluY(height)};
}

}  // namespace lenscape
