// The types of the library functions the station calls through its binding
// table, taken from the libraries' own public headers: a signature that
// changes there changes here, and a call that no longer fits fails to build
// instead of going wrong at run time. Nothing is linked; the functions are
// found by name when the libraries are loaded.
#pragma once

#include <vendrix.h>
#include <zorlink32.h>

// Every function the station's start-up calls.
#define MIRANDOL_ENTRY_TYPES(X)                                                             \
    X(GetCommHandle) X(GetTrackHandle) X(CloseZRHandle) X(ZR_OpenPort) X(ZR_SetOpos)          \
    X(ZR_SetBLL4) X(ZR_SetSioProtocol) X(ZR_SetupChips) X(ZR_SetZRNew) X(ZR_SetLED)           \
    X(ZR_GetErrorStatus) X(ZR_ReadDir) X(ZR_GetVersion) X(ZR_GetNumOfTrays)                   \
    X(ZRO_HasOperatingTemperature) X(ZR_SetSecurity) X(ZRO_SetPreheating)                     \
    X(ZR_PollPrinterVersion) X(ZR_GetDeviceID) X(ZR_SetTDFImage) X(VX_GetDeviceHandle)        \
    X(VX_GetDeviceHandleEx) X(VX_PrintToWindowsDevice) X(VX_CloseHandle)

namespace mirandol::entry {

#define MIRANDOL_ENTRY_TYPE(name) using name = decltype(&::name);
MIRANDOL_ENTRY_TYPES(MIRANDOL_ENTRY_TYPE)
#undef MIRANDOL_ENTRY_TYPE

}  // namespace mirandol::entry
