// The station's view of the library functions it calls through its binding
// table. A test checks each against the libraries' own headers.
#pragma once

#include <cstdint>

namespace mirandol::entry {

using IntFn0 = int32_t (*)();
using IntFn1 = int32_t (*)(int32_t);
using IntFn2 = int32_t (*)(int32_t, int32_t);
using IntFn3 = int32_t (*)(int32_t, int32_t, int32_t);
using IntFn5 = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t);

using GetCommHandle = IntFn0;
using GetTrackHandle = IntFn2;  // (apid, mask number)
using CloseZRHandle = IntFn1;
using ZR_OpenPort = IntFn3;  // (handle, port, baud)
using ZR_SetOpos = IntFn2;
using ZR_SetBLL4 = IntFn2;
using ZR_SetSioProtocol = IntFn2;
using ZR_SetupChips = IntFn1;
using ZR_SetZRNew = IntFn2;
using ZR_SetLED = IntFn5;  // (handle, code, a, b, c)
using ZR_GetErrorStatus = IntFn1;
using ZR_ReadDir = IntFn3;  // (handle, track handle, time limit)
using ZR_GetVersion = const char* (*)(int32_t, int32_t);
using ZR_GetNumOfTrays = IntFn1;
using ZRO_HasOperatingTemperature = IntFn1;
using ZR_SetSecurity = int32_t (*)(int32_t, const char*);
using ZRO_SetPreheating = IntFn2;
using ZR_PollPrinterVersion = int32_t (*)(int32_t, char*, int32_t, int32_t);
using ZR_GetDeviceID = IntFn1;
using ZR_SetTDFImage = int32_t (*)(const void*, int32_t, int32_t, int32_t);

using VX_GetDeviceHandle = IntFn1;    // (port)
using VX_GetDeviceHandleEx = IntFn3;  // (port, baud, opos)
using VX_PrintToWindowsDevice = int32_t (*)(int32_t, const char*);
using VX_CloseHandle = IntFn1;

}  // namespace mirandol::entry
