// Stand-ins for the two libraries: every bound name as a function that
// answers its own name, so a test can see which entry it reached. A build
// can leave a name out by defining it to another name (-DZR_ReadDir=gone).
#include "binding/library_binding.h"

#define FAKE_ENTRY(name) \
    extern "C" __attribute__((visibility("default"))) const char* name() { return #name; }

#ifdef FAKE_DEVICE_LIBRARY
MIRANDOL_ZR_REQUIRED(FAKE_ENTRY)
MIRANDOL_ZR_OPTIONAL(FAKE_ENTRY)
#endif

#ifdef FAKE_TICKET_LIBRARY
MIRANDOL_VX_NAMES(FAKE_ENTRY)
#endif
