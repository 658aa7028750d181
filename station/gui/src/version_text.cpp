/*
 * Converts the shared program-version text and version numbers into QStrings for the windows.
 */
#include "version_text.h"

#include "station/program_version.h"

namespace mirandol {

QString VersionText(int major, int minor, int release) {
    return QString::fromStdString(FormatVersion(major, minor, release));
}

QString ProgramVersionText() {
    return QString::fromStdString(ProgramVersion());
}

}  // namespace mirandol
