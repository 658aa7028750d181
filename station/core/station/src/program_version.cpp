/*
 * Builds the program's version text from the version numbers compiled into the program.
 */
#include "station/program_version.h"

namespace mirandol {

std::string FormatVersion(int major, int minor, int release) {
    return std::to_string(major) + "." + std::to_string(minor) + std::to_string(release);
}

std::string ProgramVersion() {
    return FormatVersion(MIRANDOL_VERSION_MAJOR, MIRANDOL_VERSION_MINOR, MIRANDOL_VERSION_PATCH);
}

}  // namespace mirandol
