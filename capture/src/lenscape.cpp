/*
 * Reports the library's version number to C callers as a fixed value.
 */
#include "lenscape.h"

extern "C" LS_API int LS_GetVersionNumber(void) {
    return 100;
}
