// Comparing a rendered face with its golden picture.
//
// The goldens were rendered here; another machine may rasterise glyphs a
// little differently (FreeType and font versions move a stem or an edge by
// a dot). So a dot matches when the other picture has a dot of nearly the
// same colour (each channel within 48) at the same place or one dot away,
// looked at from both pictures; a face passes when at most kAllowedMismatches
// dots fail to match. Changing one digit of a 36-dot text ("42" to "43") on
// the paper ticket leaves about 100 dots unmatched even with that slack, a
// missing or moved glyph, line or picture far more; the test checks the
// digit case.
#pragma once

#include <QImage>
#include <string>

namespace golden {

constexpr long kAllowedMismatches = 24;

// Dots of `a` and `b` that match nowhere near; -1 when the sizes differ.
long Mismatches(const QImage& a, const QImage& b);

// Compares `rendered` with the golden file `name` in the source tree, or
// writes it there when MIRANDOL_UPDATE_GOLDEN is set. An empty text means
// they match.
std::string CompareWithGolden(const QImage& rendered, const std::string& name);

// A raw layer (one ink byte per dot, print lines along the width) as a
// picture: ink black on white.
QImage LayerPicture(const std::string& rawFile, int width, int height);

}  // namespace golden
