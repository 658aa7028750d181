// Exported functions that build, copy and compare track records.
#include <cstring>

#include "carrier/directory_commands.h"
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "track/track_data.h"
#include "track/track_io.h"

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

// Unlike its neighbours, this is not wrapped in guarded; verifyTracks only compares the two
// records.
ZR_EXPORT int32_t ZR_VerifyTrack(int32_t a, int32_t b) {
    const zr::ZRTrack* ta = zr::trackFor(a);
    const zr::ZRTrack* tb = zr::trackFor(b);
    if (ta == nullptr || tb == nullptr) return ZR_E_HANDLE;
    return zorlink32::track::verifyTracks(*ta, *tb);
}

// Reading and writing layers on a carrier.

namespace {

namespace trk = zorlink32::track;

// Shared by the three ZR_WriteTrack entries. withPortAndTrack resolves both handles, then
// writeTrack runs with the options each entry filled in.
int32_t write(int32_t handle, int32_t track, const trk::WriteOptions& o) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        return trk::writeTrack(handle, p, t, o);
    });
}

// Native mode for the duration of an image read or write.
struct NativeScope {
    // Saves the record's mode and forces 1. The destructor restores the saved mode on every return
    // path, including errors from readTrack or writeTrack.
    explicit NativeScope(zr::ZRTrack& t) : track(t), saved(t.nativeMode) { t.nativeMode = 1; }
    ~NativeScope() { track.nativeMode = saved; }
    zr::ZRTrack& track;
    int32_t saved;
};

}  // namespace

ZR_EXPORT int32_t ZR_ReadTrack(int32_t handle, int32_t track, int32_t coid, int32_t limitMs) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        trk::ReadOptions o;
        o.coid = coid;
        o.limitMs = limitMs;
        return trk::readTrack(handle, p, t, o);
    });
}

ZR_EXPORT int32_t ZR_ReadForUpdate(int32_t handle, int32_t track, int32_t coid, int32_t limitMs) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        trk::ReadOptions o;
        o.coid = coid;
        o.limitMs = limitMs;
        // Same as ZR_ReadTrack except that readTrack is told not to switch off.
        o.switchOff = false;
        return trk::readTrack(handle, p, t, o);
    });
}

ZR_EXPORT int32_t ZR_ReadTrackImage(int32_t handle, int32_t track, int32_t index, uint8_t* buffer) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        // Only directory entries 0..7 exist; a null buffer is also reported as ZR_E_LAYER.
        if (index < 0 || index > 7 || buffer == nullptr) return ZR_E_LAYER;
        // The directory is read again only when the record's copy is not fresh.
        if (!zorlink32::carrier::directoryFresh(p, t)) {
            const int r = zorlink32::carrier::readDir(handle, p, t, 0, true);
            if (r < 0) return r;
        }
        // An empty entry returns ZR_E_LAYER without reading the track.
        if (t.dirLayers[index] == 0) {
            zorlink32::carrier::enableRead(handle, p, 0);  // the reader does not stay on
            return ZR_E_LAYER;
        }
        NativeScope native(t);
        trk::ReadOptions o;
        o.entryIndex = index;
        const int r = trk::readTrack(handle, p, t, o);
        if (r < 0) return r;
        // Copies the two header bytes and then the image: an imageLength of 30 fills 32 buffer
        // bytes and returns 32, so the buffer must hold imageLength + 2.
        memcpy(buffer, t.header, size_t(t.imageLength + 2));
        return t.imageLength + 2;
    });
}

ZR_EXPORT int32_t ZR_WriteTrack(int32_t handle, int32_t track, const ZRTime* expiry,
                                int32_t limitMs) {
    trk::WriteOptions o;
    o.expiry = expiry;
    o.limitMs = limitMs;
    return write(handle, track, o);
}

ZR_EXPORT int32_t ZR_WriteTrackCS(int32_t handle, int32_t track, const ZRTime* expiry,
                                  int32_t checkVariable, int32_t limitMs) {
    trk::WriteOptions o;
    o.expiry = expiry;
    o.checkVariable = checkVariable;
    o.limitMs = limitMs;
    return write(handle, track, o);
}

ZR_EXPORT int32_t ZR_WriteTrackNative(int32_t handle, int32_t track, int32_t layer,
                                      int32_t limitMs) {
    trk::WriteOptions o;
    // The caller gives the layer; no expiry is set.
    o.layer = layer;
    o.limitMs = limitMs;
    return write(handle, track, o);
}

ZR_EXPORT int32_t ZR_UpdateTrack(int32_t handle, int32_t track, const ZRTime* expiry) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        trk::WriteOptions o;
        // Layer -1, with the port's answer wait as the limit, in place of the caller's layer and
        // limit.
        o.layer = -1;
        o.expiry = expiry;
        o.limitMs = p.link.answerMs;
        return trk::writeTrack(handle, p, t, o);
    });
}

ZR_EXPORT int32_t ZR_UpdateTrackCS(int32_t handle, int32_t track, const ZRTime* expiry,
                                   int32_t checkVariable) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        trk::WriteOptions o;
        o.layer = -1;
        o.expiry = expiry;
        o.checkVariable = checkVariable;
        o.limitMs = p.link.answerMs;
        return trk::writeTrack(handle, p, t, o);
    });
}

ZR_EXPORT int32_t ZR_WriteTrackImage(int32_t handle, int32_t track, int32_t index,
                                     const uint8_t* bytes, int32_t /*ignored*/) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        // The directory is not read again here, so dirLayers from the last directory read decide
        // whether the entry exists.
        if (index < 0 || index > 7 || t.dirLayers[index] == 0) return ZR_E_LAYER;
        // The length comes from the record's imageLength, not from the ignored last parameter.
        // Keeping it in 0..256 limits the copy to 258 bytes.
        if (bytes == nullptr || t.imageLength < 0 || t.imageLength > 256) return ZR_E_VALUE;
        NativeScope native(t);
        memcpy(t.header, bytes, size_t(t.imageLength + 2));
        trk::WriteOptions o;
        // Writes to the layer number stored in the directory entry, not to index itself.
        o.layer = t.dirLayers[index];
        return trk::writeTrack(handle, p, t, o);
    });
}
