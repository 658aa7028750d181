/*
 * Scales a full frame size down to the share a resolution setting names, each side rounded to the
 * nearest pixel; any other setting keeps the full size.
 */
#include "lenscape/resolution.h"

QSize ResolutionSize(QSize full, int32_t resolution) {
    const auto share = [resolution](int v) {
        switch (resolution) {
            case kResolutionTwoThirds:
                return static_cast<int>(v * 2.0 / 3.0 + 0.5);
            case kResolutionHalf:
                // Integer halving that rounds halves up, e.g. 641 -> 321, as the +0.5 does in the
                // other cases.
                return (v + 1) / 2;
            case kResolutionThird:
                return static_cast<int>(v / 3.0 + 0.5);
            default:
                return v;
        }
    };
    return {share(full.width()), share(full.height())};
}
