// Sizes a captured or chosen photo is delivered in.
#pragma once

#include <QSize>
#include <cstdint>

#include "lenscape/class_api.h"

// Argument of SaveBitmapToMemory: a share of the full size.
enum Resolution : int32_t {
    kResolutionFull = 0,
    kResolutionTwoThirds = 1,
    kResolutionHalf = 2,
    kResolutionThird = 3,
};

// W x H for 0 (and any unknown value), else W * 2/3 + 0.5 and H * 2/3 + 0.5
// (1), (W + 1) / 2 and (H + 1) / 2 (2), W / 3 + 0.5 and H / 3 + 0.5 (3),
// each truncated.
LS_CLASS_API QSize ResolutionSize(QSize full, int32_t resolution);
