// Exported functions that set and read the variables of a track image.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "masks/track_masks.h"

using zorlink32::masks::DateTime;
using zorlink32::masks::VarPlace;
using zorlink32::masks::VarValue;
namespace masks = zorlink32::masks;

namespace {

// One value buffer shared by every read that returns a pointer; the next
// read overwrites it.
struct SharedValue {
    // Decoded value of the latest pointer-returning read; GetCData hands out its text directly.
    VarValue value;
    // Kept apart from `value`, so a pointer from GetIData or GetTData holds its result until the
    // next successful call of the same getter, even when other reads refill `value`.
    int32_t integer;
    ZRTime time;
};
// A function-local static built on first use; every caller gets the same record.
SharedValue& shared() {
    static SharedValue v;
    return v;
}

// Both records hold the same six fields in the same order, so the conversion goes member by
// member.
DateTime fromZRTime(const ZRTime& t) {
    return {t.sec, t.min, t.hour, t.mday, t.mon, t.year};
}
ZRTime toZRTime(const DateTime& t) {
    return {t.sec, t.min, t.hour, t.mday, t.mon, t.year};
}

// Reads into the shared buffer; the result code also goes to the last error.
int32_t readShared(int32_t handle, int32_t variable, int requestedType) {
    // A missing handle gives ZR_E_HANDLE without touching the buffer.
    const int32_t rc = zr::guarded([&] {
        const zr::ZRTrack* t = zr::trackFor(handle);
        if (t == nullptr) return ZR_E_HANDLE;
        return masks::readVar(*t, variable, requestedType, &shared().value);
    });
    // Recorded on success too, so the last error always reflects this read.
    zr::setLastError(rc);
    return rc;
}

// The text form of a variable into `out` (256 bytes).
int32_t variableText(const zr::ZRTrack& t, int32_t variable, char* out) {
    if (variable == -1) {  // the expiry date of the header
        // The day sits above the low three bits of the second header byte, the month index in the
        // first byte; a day below 1 gives ZR_E_EXPIRY.
        const int day = t.header[1] >> 3;
        if (day < 1) return ZR_E_EXPIRY;
        DateTime d{};
        masks::fromMonthIndex(t.header[0], &d.year, &d.mon);
        d.mday = day;
        masks::formatTimeText(d, out);
        return ZR_OK;
    }
    VarPlace p{};
    VarValue v{};
    if (int rc = masks::placeOf(t, variable, &p)) return rc;
    // Only types 1..7 are decoded; type 2 is decoded but has no case below and prints the default
    // text, still with ZR_OK.
    const bool known = p.type >= 1 && p.type <= 7;
    if (known)
        if (int rc = masks::readValue(t.image, p, &v)) return rc;
    switch (p.type) {
        case 1:
            snprintf(out, 256, "%i", int(v.integer));
            break;
        case 3:
            // Date only: the time part prints as 0000.
            v.time.hour = v.time.min = 0;
            masks::formatTimeText(v.time, out);
            break;
        case 4:
            // Time only: a fixed date of 1 January 2000 (year 100 from 1900, month 0) fills the
            // date part, giving "01012000 HHMM".
            v.time.mday = 1;
            v.time.mon = 0;
            v.time.year = 100;
            masks::formatTimeText(v.time, out);
            break;
        case 5:
            masks::formatTimeText(v.time, out);
            break;
        case 6:
        case 7:
            snprintf(out, 256, "%s", v.text);
            break;
        default:
            snprintf(out, 256, "<< unsuported type >>");
            break;
    }
    return ZR_OK;
}

// Converts the text by the variable's own type from placeOf; type 2 and unknown types give
// ZR_E_NO_VARIABLE.
int32_t setFromText(zr::ZRTrack& t, int32_t variable, const char* text) {
    VarPlace p{};
    if (int rc = masks::placeOf(t, variable, &p)) return rc;
    switch (p.type) {
        case 1:
            // Text without a leading number sets 0; setIntVar then checks the value against the
            // field's width.
            return masks::setIntVar(t, variable, int32_t(strtol(text, nullptr, 10)));
        case 3:
        case 4:
        case 5:
            return masks::setTimeVar(t, variable, masks::parseTimeText(text));
        case 6:
        case 7:
            return masks::setTextVar(t, variable, text);
        default:
            return ZR_E_NO_VARIABLE;
    }
}

// Looks the handle up under guarded and calls the callback only with a live track.
template <typename Fn>
int32_t onTrack(int32_t handle, Fn&& fn) {
    return zr::guarded([&] {
        zr::ZRTrack* t = zr::trackFor(handle);
        return t ? fn(*t) : ZR_E_HANDLE;
    });
}

}  // namespace

// Setters return their code directly and do not record it as the last error, unlike the readers
// below.
ZR_EXPORT int32_t SetIData(int32_t track, int32_t variable, int32_t value) {
    return onTrack(track, [&](zr::ZRTrack& t) { return masks::setIntVar(t, variable, value); });
}
ZR_EXPORT int32_t ZR_SetIData(int32_t track, int32_t variable, int32_t value) {
    return SetIData(track, variable, value);
}

ZR_EXPORT int32_t SetCData(int32_t track, int32_t variable, const char* text) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        return text ? masks::setTextVar(t, variable, text) : ZR_E_UNEXPECTED;
    });
}
ZR_EXPORT int32_t ZR_SetCData(int32_t track, int32_t variable, const char* text) {
    return SetCData(track, variable, text);
}

ZR_EXPORT int32_t SetTData(int32_t track, int32_t variable, const ZRTime* time) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        return time ? masks::setTimeVar(t, variable, fromZRTime(*time)) : ZR_E_UNEXPECTED;
    });
}
ZR_EXPORT int32_t ZR_SetTData(int32_t track, int32_t variable, const ZRTime* time) {
    return SetTData(track, variable, time);
}

// Returns nullptr on failure, with the code left in the last error.
ZR_EXPORT int32_t* GetIData(int32_t track, int32_t variable) {
    if (readShared(track, variable, 1) != ZR_OK) return nullptr;
    shared().integer = shared().value.integer;
    return &shared().integer;
}
ZR_EXPORT int32_t* ZR_GetIData(int32_t track, int32_t variable) {
    return GetIData(track, variable);
}

ZR_EXPORT char* GetCData(int32_t track, int32_t variable) {
    if (readShared(track, variable, 6) != ZR_OK) return nullptr;
    return shared().value.text;
}
ZR_EXPORT char* ZR_GetCData(int32_t track, int32_t variable) {
    return GetCData(track, variable);
}

ZR_EXPORT ZRTime* GetTData(int32_t track, int32_t variable) {
    if (readShared(track, variable, 3) != ZR_OK) return nullptr;
    shared().time = toZRTime(shared().value.time);
    return &shared().time;
}
ZR_EXPORT ZRTime* ZR_GetTData(int32_t track, int32_t variable) {
    return GetTData(track, variable);
}

ZR_EXPORT int32_t ZR_SetVariable(int32_t track, int32_t variable, const char* text) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        return text ? setFromText(t, variable, text) : ZR_E_UNEXPECTED;
    });
}

ZR_EXPORT int32_t ZR_GetVariable(int32_t track, int32_t variable, char* buffer) {
    // A null buffer is reported before the handle is looked up.
    if (buffer == nullptr) {
        zr::setLastError(ZR_E_UNEXPECTED);
        return ZR_E_UNEXPECTED;
    }
    // Cleared first so the caller sees an empty string on any failure.
    buffer[0] = 0;
    const int32_t rc = onTrack(track, [&](zr::ZRTrack& t) {
        // Built locally and copied with its terminator only on success; the caller's buffer must
        // take up to 256 bytes.
        char text[256] = {};
        const int32_t r = variableText(t, variable, text);
        if (r == ZR_OK) memcpy(buffer, text, strlen(text) + 1);
        return r;
    });
    zr::setLastError(rc);
    return rc;
}
ZR_EXPORT int32_t GetZRVariable(int32_t track, int32_t variable, char* buffer) {
    return ZR_GetVariable(track, variable, buffer);
}

ZR_EXPORT int32_t ZR_DefineLCR(int32_t track, int32_t checkVariable) {
    return onTrack(track,
                   [&](zr::ZRTrack& t) { return masks::defineCheckField(t, checkVariable); });
}
