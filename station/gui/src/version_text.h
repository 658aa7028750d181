#pragma once

#include <QString>

namespace mirandol {

// The program version as the operator sees it: major "." minor and the
// release directly after it, so version 1.1.4 reads "1.14".
QString ProgramVersionText();
QString VersionText(int major, int minor, int release);

}  // namespace mirandol
