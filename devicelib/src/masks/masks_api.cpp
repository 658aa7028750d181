// Exported functions of the mask tables: registry, mask lookup, track
// handles with their mask, variable lists.
#include <cstring>

#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "masks/registry.h"
#include "masks/track_masks.h"

using zorlink32::masks::MaskChoice;
using zorlink32::masks::MaskRegistry;
using zorlink32::masks::TdfMask;
using zorlink32::masks::TdfTable;

namespace {

// The table is looked up for the company set in the library settings, so the same APID can yield
// different tables per company.
const TdfTable* tableFor(int32_t apid) {
    return MaskRegistry::instance().find(apid, zr::settings().coid);
}

// Field `which` (0 number, 1 dimension, 2 type) of the index-th variable.
int32_t varField(int32_t handle, int32_t index, int which) {
    // A negative index gets a different error from an index past the end.
    if (index < 0) return ZR_E_UNEXPECTED;
    const zr::ZRTrack* t = zr::trackFor(handle);
    if (t == nullptr || t->mask == nullptr) return ZR_E_NO_VARIABLE;
    const TdfMask mask(t->mask);
    if (index >= mask.varCount()) return ZR_E_NO_VARIABLE;
    const auto v = mask.var(index);
    // Example: which 1 returns the variable's dimension; any value other than 0 or 1 returns its
    // type.
    return which == 0 ? v.number : which == 1 ? v.dimension : v.type;
}

}  // namespace

ZR_EXPORT int32_t SetTDFPath(const char* path) {
    // The registry call runs inside zr::guarded, as in the other guarded exports here; the ZR_
    // variants below only forward to the plain names.
    return zr::guarded([&] { return MaskRegistry::instance().setPath(path); });
}
ZR_EXPORT int32_t ZR_SetTDFPath(const char* path) {
    return SetTDFPath(path);
}

ZR_EXPORT int32_t SetTDFilename(const char* name, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return zr::guarded(
        [&] { return MaskRegistry::instance().setFilename(name, apid, lowCoid, highCoid); });
}
ZR_EXPORT int32_t ZR_SetTDFilename(const char* name, int32_t apid, int32_t lowCoid,
                                   int32_t highCoid) {
    return SetTDFilename(name, apid, lowCoid, highCoid);
}

// The caller's bytes are registered without a length and must stay valid for as long as the table
// may be used.
ZR_EXPORT int32_t SetTDFImage(const void* image, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return zr::guarded([&] {
        return MaskRegistry::instance().setImage(static_cast<const uint8_t*>(image), apid, lowCoid,
                                                 highCoid);
    });
}
ZR_EXPORT int32_t ZR_SetTDFImage(const void* image, int32_t apid, int32_t lowCoid,
                                 int32_t highCoid) {
    return SetTDFImage(image, apid, lowCoid, highCoid);
}

ZR_EXPORT int32_t GetNumOfMasks(int32_t apid) {
    return zr::guarded([&] {
        const TdfTable* t = tableFor(apid);
        // A missing table, or one that does not parse, is reported as a bad handle rather than as
        // a missing table.
        return t ? t->maskCount() : ZR_E_HANDLE;
    });
}
ZR_EXPORT int32_t ZR_GetNumOfMasks(int32_t apid) {
    return GetNumOfMasks(apid);
}

ZR_EXPORT int32_t GetMaskNumber(int32_t apid, int32_t index) {
    return zr::guarded([&] {
        const TdfTable* t = tableFor(apid);
        // An index outside 0..maskCount-1 is reported with the same code as a missing table.
        if (t == nullptr || index < 0 || index >= t->maskCount()) return ZR_E_HANDLE;
        return t->mask(index).number();
    });
}
ZR_EXPORT int32_t ZR_GetMaskNumber(int32_t apid, int32_t index) {
    return GetMaskNumber(apid, index);
}

ZR_EXPORT const char* GetMaskName(int32_t apid, int32_t index) {
    const char* result = nullptr;
    const int32_t rc = zr::guarded([&] {
        const TdfTable* t = tableFor(apid);
        if (t == nullptr) return ZR_E_NO_TABLE;
        if (index < 0 || index >= t->maskCount()) return ZR_E_NO_MASK;
        // The returned pointer is the mask record itself, whose first 16 bytes hold the
        // zero-padded name. It lives as long as the registered table bytes.
        result = reinterpret_cast<const char*>(t->mask(index).record());
        return ZR_OK;
    });
    // Any failure, including the guarded code's own result code, is left for the caller to read
    // through the last error, since the return value can only be null.
    zr::setLastError(rc);
    return rc == ZR_OK ? result : nullptr;
}
ZR_EXPORT const char* ZR_GetMaskName(int32_t apid, int32_t index) {
    return GetMaskName(apid, index);
}

ZR_EXPORT int32_t GetTrackHandle(int32_t apid, int32_t maskNumber) {
    return zr::guarded([&]() -> int32_t {
        MaskChoice choice{};
        // A negative APID creates a track that has no mask.
        if (apid >= 0) {
            const int rc =
                zorlink32::masks::resolveMask(apid, zr::settings().coid, maskNumber, &choice);
            // The mask is resolved before the track is created, so a failed lookup leaves no track
            // behind.
            if (rc != 0) return rc;
        }
        zr::ZRTrack* t = nullptr;
        const int32_t handle = zr::createTrack(&t);
        if (handle < 0) return handle;
        if (apid >= 0) {
            zorlink32::masks::applyMask(*t, choice);
            // The requested number is stored, which GetTrackHandle's caller can later read back
            // through ZR_GetTrackMaskNumber.
            t->trackMaskNumber = maskNumber;
        }
        return handle;
    });
}

ZR_EXPORT int32_t SelectMask(int32_t track, int32_t apid, int32_t maskNumber) {
    return zr::guarded([&] {
        zr::ZRTrack* t = zr::trackFor(track);
        if (t == nullptr) return ZR_E_HANDLE;
        return zorlink32::masks::selectMask(*t, apid, maskNumber);
    });
}
ZR_EXPORT int32_t ZR_SelectMask(int32_t track, int32_t apid, int32_t maskNumber) {
    return SelectMask(track, apid, maskNumber);
}

// The functions from here to the end of the file call no zr::guarded wrapper and return the
// track's own fields directly.
ZR_EXPORT int32_t GetCurMaskNumber(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    if (t == nullptr) return ZR_E_HANDLE;
    return t->mask ? TdfMask(t->mask).number() : ZR_E_NO_MASK;
}
ZR_EXPORT int32_t ZR_GetCurMaskNumber(int32_t track) {
    return GetCurMaskNumber(track);
}

ZR_EXPORT int32_t GetNumOfVars(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    if (t == nullptr) return ZR_E_HANDLE;
    return t->mask ? TdfMask(t->mask).varCount() : ZR_E_NO_MASK;
}
ZR_EXPORT int32_t ZR_GetNumOfVars(int32_t track) {
    return GetNumOfVars(track);
}

ZR_EXPORT int32_t GetVarNumber(int32_t track, int32_t index) {
    return varField(track, index, 0);
}
ZR_EXPORT int32_t ZR_GetVarNumber(int32_t track, int32_t index) {
    return GetVarNumber(track, index);
}
ZR_EXPORT int32_t GetVarDimension(int32_t track, int32_t index) {
    return varField(track, index, 1);
}
ZR_EXPORT int32_t ZR_GetVarDimension(int32_t track, int32_t index) {
    return GetVarDimension(track, index);
}
ZR_EXPORT int32_t GetVarType(int32_t track, int32_t index) {
    return varField(track, index, 2);
}
ZR_EXPORT int32_t ZR_GetVarType(int32_t track, int32_t index) {
    return GetVarType(track, index);
}

ZR_EXPORT int32_t FindVarDimension(int32_t track, int32_t variable) {
    const zr::ZRTrack* t = zr::trackFor(track);
    if (t == nullptr) return ZR_E_HANDLE;
    if (t->mask == nullptr) return ZR_E_NO_VARIABLE;
    const TdfMask mask(t->mask);
    // The first variable carrying the number wins if several share it.
    for (int i = 0; i < mask.varCount(); ++i)
        if (mask.var(i).number == variable) return mask.var(i).dimension;
    return ZR_E_NO_VARIABLE;
}

// Returns the number last requested when a mask was applied to the track, not the number read from
// the mask record.
ZR_EXPORT int32_t ZR_GetTrackMaskNumber(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    return t ? t->trackMaskNumber : ZR_E_HANDLE;
}
ZR_EXPORT int32_t ZR_GetLayerMasknumber(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    return t ? t->layerMaskNumber : ZR_E_HANDLE;
}
