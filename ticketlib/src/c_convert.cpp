// Forwarders that convert arguments or results, or keep something in the
// device on the way.
#include <cstring>

#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

using namespace vendrix;

namespace {

// `body(a, b)` with the track handles of two devices; VX_E_HANDLE unless
// both are good.
template <typename Fn>
int32_t WithTwoTracks(int32_t source, int32_t target, Fn&& body) noexcept {
    // Both handles are resolved before the body runs. If either device handle is bad, Zorlink32 is
    // not called.
    return Guarded([&]() -> int32_t {
        const auto a = Resolve(source, ZrHandle::Track);
        const auto b = Resolve(target, ZrHandle::Track);
        return a && b ? body(*a, *b) : VX_E_HANDLE;
    });
}

}  // namespace

extern "C" {

VX_API int32_t VX_GetCData(int32_t device, int32_t variable, char* text) {
    return WithZrHandle(device, ZrHandle::Track, [&](int32_t track) -> int32_t {
        // The device is resolved first; a null output buffer then also answers VX_E_HANDLE.
        if (!text) return VX_E_HANDLE;
        const char* value = GetCData(track, variable);
        // A null answer means Zorlink32 failed, and its last error code is answered.
        if (!value) return GetZRError();
        // No length is passed, so the caller's buffer must hold the whole value and its
        // terminator.
        std::strcpy(text, value);
        return 0;
    });
}

VX_API int32_t VX_GetIData(int32_t device, int32_t variable, int32_t* value) {
    return WithZrHandle(device, ZrHandle::Track, [&](int32_t track) -> int32_t {
        if (!value) return VX_E_HANDLE;
        const int32_t* v = GetIData(track, variable);
        if (!v) return GetZRError();
        *value = *v;
        return 0;
    });
}

VX_API int32_t VX_GetTData(int32_t device, int32_t variable, int32_t* day, int32_t* month,
                           int32_t* year, int32_t* hour, int32_t* minute, int32_t* second) {
    return WithZrHandle(device, ZrHandle::Track, [&](int32_t track) -> int32_t {
        if (!day || !month || !year || !hour || !minute || !second) return VX_E_HANDLE;
        const ZRTime* t = GetTData(track, variable);
        if (!t) return GetZRError();
        *day = t->mday;
        *month = t->mon + 1;
        *year = t->year + 1900;
        *hour = t->hour;
        *minute = t->min;
        *second = t->sec;
        return 0;
    });
}

VX_API int32_t VX_GetMaskName(int32_t device, int32_t index, char* name) {
    return WithZrHandle(device, ZrHandle::Key, [&](int32_t key) -> int32_t {
        if (!name) return VX_E_HANDLE;
        const char* record = GetMaskName(key, index);
        if (!record) return VX_E_NO_DATA_MASK;
        // The name field is 16 bytes and not always terminated.
        const std::size_t n = strnlen(record, 16);
        // name must have room for 16 characters plus the terminator.
        std::memcpy(name, record, n);
        name[n] = '\0';
        return 0;
    });
}

VX_API int32_t VX_SelectMask(int32_t device, int32_t maskNumber) {
    // The track handle and the mask-table key come from the same device. A bad handle answers
    // VX_E_HANDLE before SelectMask is reached.
    return WithZrHandle(device, ZrHandle::Track, [&](int32_t track) {
        return WithZrHandle(device, ZrHandle::Key,
                            [&](int32_t key) { return SelectMask(track, key, maskNumber); });
    });
}

VX_API int32_t VX_SetVarbitBegin(int32_t track, int32_t variable) {
    // The track is handed to Zorlink32 as given, without any handle lookup; only exceptions are
    // caught here.
    return Guarded([&] { return ZR_SetVarbitBegin(track, variable); });
}

VX_API int32_t VX_SetSecurity(int32_t device, const char* key) {
    return WithZrHandle(device, ZrHandle::Comm, [&](int32_t comm) {
        // An empty key string is passed as null.
        return ZR_SetSecurity(comm, key && *key ? key : nullptr);
    });
}

VX_API int32_t VX_EnableSpeedOptimizing(int32_t device, int32_t flag) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // The device keeps the flag even when the Zorlink32 call fails.
        d.EnableSpeedOptimizing(flag);
        return ZR_EnableSpeedOptimizing(d.GetCommHandle(), flag);
    });
}

VX_API int32_t VX_GetTicket(int32_t device, int32_t tray) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.GetTicket(tray); });
}

VX_API int32_t VX_ExitTicket(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.ExitTicket(); });
}

VX_API int32_t VX_ExitTicketEx(int32_t device, int32_t mode) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ExitTicketEx(mode); });
}

VX_API int32_t VX_EraseTicket(int32_t device, int32_t a, int32_t b, int32_t c) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // OPOS devices use the ZRO call, which takes no a, b or c.
        if (d.IsOpos()) return ZRO_EraseTicket(d.GetCommHandle());
        return ZR_EraseTicket(d.GetCommHandle(), a, b, c);
    });
}

VX_API int32_t VX_GetHeadTemperature(int32_t device) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        if (d.IsOpos()) return ZRO_GetHeadTemperature(d.GetCommHandle());
        return ZR_GetHeadTemperature(d.GetCommHandle());
    });
}

VX_API int32_t VX_DrawBarcode(int32_t device, int32_t x, int32_t y, int32_t a, int32_t b,
                              const char* text) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        if (d.IsOpos()) return ZRO_DrawBarcode(d.GetCommHandle(), x, y, a, b, text);
        return ZR_DrawBarcode(d.GetCommHandle(), x, y, a, b, text);
    });
}

VX_API int32_t VX_SetPreheating(int32_t device, int32_t value) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // Ports 301 and above use the ZR call; all lower ports use the ZRO call.
        if (d.GetPort() >= 301) return ZR_SetPreheating(d.GetCommHandle(), value);
        return ZRO_SetPreheating(d.GetCommHandle(), value);
    });
}

VX_API int32_t VX_GetExpirence(int32_t device, int32_t* day, int32_t* month, int32_t* year) {
    return WithZrHandle(device, ZrHandle::Track, [&](int32_t track) -> int32_t {
        if (!day || !month || !year) return VX_E_HANDLE;
        ZRTime expiry{};
        const int32_t r = ZR_GetExpirence(track, &expiry);
        // On a negative answer, day, month and year are left unchanged.
        if (r < 0) return r;
        *day = expiry.mday;
        *month = expiry.mon + 1;
        *year = expiry.year + 1900;
        return 0;
    });
}

VX_API int32_t VX_SetReadingDevice(int32_t device, int16_t value) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // As with speed optimizing, the device keeps the value whatever Zorlink32 answers.
        d.SetReadingDevice(value);
        return ZR_SetReadingDevice(d.GetCommHandle(), value);
    });
}

VX_API int32_t VX_ReadTrackImage(int32_t device, int32_t index, uint8_t* buffer) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // The communication handle and the track handle come from the same device. buffer is
        // passed through as given.
        return ZR_ReadTrackImage(d.GetCommHandle(), d.GetTrackHandle(), index, buffer);
    });
}

VX_API int32_t VX_WriteTrackImage(int32_t device, int32_t index, const uint8_t* bytes,
                                  int32_t ignored) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        // The last argument is forwarded unchanged.
        return ZR_WriteTrackImage(d.GetCommHandle(), d.GetTrackHandle(), index, bytes, ignored);
    });
}

// The two-device functions take (source, target) and pass their track
// handles in the order Zorlink32 expects.
VX_API int32_t VX_VerifyTrack(int32_t source, int32_t target) {
    return WithTwoTracks(source, target, [](int32_t a, int32_t b) { return ZR_VerifyTrack(a, b); });
}

VX_API int32_t VX_CopyTrack(int32_t source, int32_t target) {
    return WithTwoTracks(source, target, [](int32_t a, int32_t b) { return ZR_CopyTrack(a, b); });
}

VX_API int32_t VX_CopyDirInfo(int32_t source, int32_t target) {
    // Here the target's track handle goes first, the reverse of VerifyTrack and CopyTrack.
    return WithTwoTracks(source, target, [](int32_t a, int32_t b) { return ZR_CopyDirInfo(b, a); });
}

}  // extern "C"
