// The capture drivers of this machine: the GStreamer sources named by
// LENSCAPE_SOURCE (separated by ';'), else one v4l2src per camera device
// /dev/video0, /dev/video1, ... Driver n is entry n; like the drivers of the
// original platform there are at most ten, counted up to the first gap.
#pragma once

#include <string>
#include <vector>

namespace lenscape {

struct CaptureDriver {
    std::string name;     // what the operator is shown
    std::string version;  // GStreamer's version text
    std::string source;   // the pipeline fragment that delivers the video
};

constexpr int kMaxCaptureDrivers = 10;

std::vector<CaptureDriver> ListCaptureDrivers();

}  // namespace lenscape
