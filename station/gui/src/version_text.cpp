#include "version_text.h"

namespace mirandol {

QString VersionText(int major, int minor, int release) {
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(release);
}

QString ProgramVersionText() {
    return VersionText(MIRANDOL_VERSION_MAJOR, MIRANDOL_VERSION_MINOR, MIRANDOL_VERSION_PATCH);
}

}  // namespace mirandol
