// Finding the capture drivers.
#include "capture_drivers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame_pipeline.h"

namespace lenscape {
namespace {

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Text of nothing but blanks gives an empty string.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Each fragment of the setting, in order, until one is empty or does not parse.
std::vector<CaptureDriver> ConfiguredSources(const std::string& setting) {
    std::vector<CaptureDriver> drivers;
    std::size_t start = 0;
    // Allowing start == size tries a trailing empty fragment, which fails to parse and ends the
    // loop.
    while (start <= setting.size() && drivers.size() < kMaxCaptureDrivers) {
        // With no further ';', find gives npos and the fragment runs to the end.
        const std::size_t end = std::min(setting.find(';', start), setting.size());
        const std::string source = Trim(setting.substr(start, end - start));
        if (!SourceParses(source)) break;
        drivers.push_back({source, GStreamerVersion(), source});
        start = end + 1;
    }
    return drivers;
}

// The device's own name as the kernel reports it, else its path.
std::string CameraName(int index, const std::string& device) {
    std::ifstream in("/sys/class/video4linux/video" + std::to_string(index) + "/name");
    std::string name;
    if (in && std::getline(in, name) && !Trim(name).empty()) return Trim(name);
    return device;
}

std::vector<CaptureDriver> Cameras() {
    std::vector<CaptureDriver> drivers;
    // Without a usable v4l2src element no camera is listed.
    if (!SourceParses("v4l2src")) return drivers;
    for (int i = 0; i < kMaxCaptureDrivers; ++i) {
        const std::string device = "/dev/video" + std::to_string(i);
        std::error_code error;
        // Counting stops at the first missing device; with an error code, a failed check counts as
        // missing rather than throwing.
        if (!std::filesystem::exists(device, error)) break;
        drivers.push_back({CameraName(i, device), GStreamerVersion(), "v4l2src device=" + device});
    }
    return drivers;
}

}  // namespace

std::vector<CaptureDriver> ListCaptureDrivers() {
    // The variable, even when empty, replaces camera probing; an empty one yields no drivers.
    if (const char* setting = std::getenv("LENSCAPE_SOURCE")) return ConfiguredSources(setting);
    return Cameras();
}

}  // namespace lenscape
