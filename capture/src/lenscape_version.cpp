// The library's version number.
#include "lenscape.h"

extern "C" LS_API int LS_GetVersionNumber(void) {
    return LS_VERSION_NUMBER;
}
