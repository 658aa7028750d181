// The program version as the operator sees it.
#pragma once

#include <string>

namespace mirandol {

// Major "." minor and the release directly after it: version 1.1.4 reads
// "1.14".
std::string FormatVersion(int major, int minor, int release);
// The version of this build.
std::string ProgramVersion();

}  // namespace mirandol
