// Widths and heights of the report's fonts, from the fonts the system has
// for them ("Arial" resolves to a face with Arial's metrics), so that both
// canvases place texts alike.
#pragma once

#include <QString>
#include <array>
#include <string>
#include <string_view>

namespace mirandol::report {

struct FontMetricsPerEm {
    double ascent = 0.9, descent = 0.2;  // of one em
    std::array<double, 256> widths{};    // of the windows-1252 characters, in ems
};

// The metrics of `family` (bold, italic as given), measured once.
const FontMetricsPerEm& MetricsOf(const QString& family, bool bold, bool italic);

// The width of windows-1252 text in ems.
double TextWidthEm(const FontMetricsPerEm& metrics, std::string_view cp1252);

// The baseline of a line of text of `size` points vertically centred in a
// cell of `top` and `height` millimetres.
double CentredBaselineMm(const FontMetricsPerEm& metrics, double size, double top, double height);

inline constexpr double kMmPerPoint = 25.4 / 72.0;

}  // namespace mirandol::report
