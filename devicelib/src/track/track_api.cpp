// Exported functions that build, copy and compare track records.
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "track/track_data.h"

ZR_EXPORT int32_t ZR_InitTrackData(int32_t track, int32_t chipId, int32_t apid, int32_t coid,
                                   const uint8_t* bytes, int32_t length) {
    return zr::guarded([&] {
        zr::ZRTrack* t = zr::trackFor(track);
        if (t == nullptr) return ZR_E_HANDLE;
        return zorlink32::track::initTrackData(*t, chipId, apid, coid, bytes, length);
    });
}

ZR_EXPORT int32_t ZR_CopyTrack(int32_t source, int32_t target) {
    return zr::guarded([&] {
        const zr::ZRTrack* s = zr::trackFor(source);
        zr::ZRTrack* t = zr::trackFor(target);
        if (s == nullptr || t == nullptr) return ZR_E_HANDLE;
        return zorlink32::track::copyTrack(*s, *t);
    });
}

ZR_EXPORT int32_t ZR_VerifyTrack(int32_t a, int32_t b) {
    const zr::ZRTrack* ta = zr::trackFor(a);
    const zr::ZRTrack* tb = zr::trackFor(b);
    if (ta == nullptr || tb == nullptr) return ZR_E_HANDLE;
    return zorlink32::track::verifyTracks(*ta, *tb);
}
