// Exported functions on the image of a track: pointers and copies, raw
// track data, the fixed/variable-bit layout and the shadow area.
#include <cstring>

#include "cipher/carrier_cipher.h"
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "masks/bits.h"
#include "masks/track_masks.h"

namespace masks = zorlink32::masks;

namespace {

// Two header bytes plus a 256-byte image: the longest copy ZR_SetRawDataBytes accepts.
constexpr int kRawMax = 2 + 256;
constexpr int kShadowChipId = 14;
constexpr int kShadowBase = 202;  // image bit of shadow data on those chips

// Resolves the handle and runs fn inside zr::guarded; an unknown handle gives ZR_E_HANDLE and fn
// is not called.
template <typename Fn>
int32_t onTrack(int32_t handle, Fn&& fn) {
    return zr::guarded([&] {
        zr::ZRTrack* t = zr::trackFor(handle);
        return t ? fn(*t) : ZR_E_HANDLE;
    });
}

// Moves the border between the fixed head and the variable tail, leaving totalBits and imageLength
// as they are. With totalBits 100, bits 20 give 80 fixed bits and a 3-byte variable area.
int32_t setVarbitOffset(zr::ZRTrack& t, int32_t bits) {
    if (bits < 0 || bits > t.totalBits) return ZR_E_PRINTER_VALUE;
    t.variableBits = bits;
    t.fixedBits = t.totalBits - bits;
    t.variableAreaBytes = (bits + 7) / 8;
    return ZR_OK;
}

// The type-1 variable a shadow refers to.
int32_t shadowVariable(const zr::ZRTrack& t, int32_t variable, masks::VarPlace* p) {
    // A shadow needs a mask and a variable of type 1; a variable of any other type gives
    // ZR_E_VAR_TYPE.
    if (!masks::hasMask(t)) return ZR_E_NO_MASK;
    if (int rc = masks::placeOf(t, variable, p)) return rc;
    return p->type == 1 ? ZR_OK : ZR_E_VAR_TYPE;
}

}  // namespace

// Prepares the image for the header word, serial and check variable, and records the result as
// last error. Returns the track's own image buffer, or null on any failure.
ZR_EXPORT uint8_t* ZR_GetImagePtr(int32_t track, int32_t headerWord, int32_t serialNumber,
                                  int32_t checkVariable) {
    uint8_t* image = nullptr;
    const int32_t rc = onTrack(track, [&](zr::ZRTrack& t) {
        const int r = masks::prepareImage(t, headerWord, serialNumber, checkVariable);
        if (r == 0) image = t.image;
        return r;
    });
    zr::setLastError(rc);
    return rc == ZR_OK ? image : nullptr;
}

ZR_EXPORT int32_t ZR_GetDataImage(int32_t track, uint8_t* buffer, int32_t headerWord,
                                  int32_t serialNumber, int32_t checkVariable) {
    const int32_t rc = onTrack(track, [&](zr::ZRTrack& t) {
        if (buffer == nullptr) return ZR_E_UNEXPECTED;
        if (int r = masks::prepareImage(t, headerWord, serialNumber, checkVariable)) return r;
        // The buffer must hold imageLength bytes, the size ZR_GetImageSize reports.
        memcpy(buffer, t.image, size_t(t.imageLength));
        return t.imageLength;
    });
    // A non-negative result is a byte count, so it is recorded as ZR_OK.
    zr::setLastError(rc < 0 ? rc : ZR_OK);
    return rc;
}

ZR_EXPORT int32_t ZR_GetImageSize(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    return t ? t->imageLength : ZR_E_HANDLE;
}

ZR_EXPORT uint8_t* ZR_GetRawData(int32_t track) {
    zr::ZRTrack* t = zr::trackFor(track);
    zr::setLastError(t ? ZR_OK : ZR_E_HANDLE);
    return t ? t->header : nullptr;  // the image follows the header directly
}

// Without a buffer, the cipher runs in place over the track's own header and image. With one,
// min(size, raw) bytes are copied and only the copy is ciphered; a negative size copies nothing.
// With imageLength 30, size 10 gives 10 bytes and size 100 gives 32.
ZR_EXPORT int32_t ZR_GetRawDataBytes(int32_t track, uint8_t* buffer, int32_t size) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        const int32_t raw = t.imageLength + 2;
        if (raw < 2) return 0;
        // Native mode ciphers with apid 0 instead of the configured one.
        const int apid = t.nativeMode ? 0 : zr::settings().apid;
        if (buffer == nullptr) {
            zorlink32::cipher::applyCarrierCipher(apid, t.chipId, t.serialLow, t.serialHigh,
                                                  t.header, size_t(raw));
            return raw;
        }
        const int32_t n = size < raw ? (size < 0 ? 0 : size) : raw;
        memcpy(buffer, t.header, size_t(n));
        zorlink32::cipher::applyCarrierCipher(apid, t.chipId, t.serialLow, t.serialHigh, buffer,
                                              size_t(n));
        return n;
    });
}

ZR_EXPORT int32_t ZR_SetRawDataBytes(int32_t track, const uint8_t* bytes, int32_t length) {
    zr::ZRTrack* t = zr::trackFor(track);
    // Every failure, a bad length included, is reported as ZR_E_HANDLE; the layout and imageLength
    // stay as they are.
    if (t == nullptr || bytes == nullptr || length < 2 || length > kRawMax) return ZR_E_HANDLE;
    memcpy(t->header, bytes, size_t(length));  // header, then image
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetImageLayout(int32_t track, int32_t fixedBits, int32_t variableBits) {
    zr::ZRTrack* t = zr::trackFor(track);
    if (t == nullptr) return ZR_E_HANDLE;
    // The two areas, each padded to a whole byte, must fit the image.
    if (fixedBits < 0 || variableBits < 0 || (fixedBits + 7) / 8 + (variableBits + 7) / 8 > 256)
        return ZR_E_PRINTER_VALUE;
    t->fixedBits = fixedBits;
    t->variableBits = variableBits;
    t->totalBits = fixedBits + variableBits;
    t->variableAreaBytes = (variableBits + 7) / 8;
    // Each area is padded on its own, so 9 fixed and 9 variable bits take 2 + 2 = 4 bytes although
    // 18 bits fit in 3.
    t->imageLength = (fixedBits + 7) / 8 + t->variableAreaBytes;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetVarbitOffset(int32_t track, int32_t variableBits) {
    return onTrack(track, [&](zr::ZRTrack& t) { return setVarbitOffset(t, variableBits); });
}

ZR_EXPORT int32_t ZR_SetVarbitBegin(int32_t track, int32_t variable) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        masks::VarPlace p{};
        if (int rc = masks::placeOf(t, variable, &p)) return rc;
        // The variable area starts at the variable's bit: totalBits 100 and position 70 give 30
        // variable bits, the value returned on success.
        const int32_t bits = t.totalBits - p.position;
        if (int rc = setVarbitOffset(t, bits)) return rc;
        return bits;
    });
}

ZR_EXPORT int32_t ZR_GetFixbits(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    return t ? t->fixedBits : ZR_E_HANDLE;
}

ZR_EXPORT int32_t ZR_GetVarbits(int32_t track) {
    const zr::ZRTrack* t = zr::trackFor(track);
    return t ? t->variableBits : ZR_E_HANDLE;
}

// Opens a gap of `size` zero bits at the start of the variable area; the gap becomes the shadow
// area and joins the fixed part. With 40 fixed bits, 24 variable bits and size 8, the variable
// bits move from 40..63 to 48..71, bits 40..47 are cleared and fixedBits becomes 48.
ZR_EXPORT int32_t ZR_SetShadowOffset(int32_t track, int32_t variable, int32_t size) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        masks::VarPlace p{};
        if (int rc = shadowVariable(t, variable, &p)) return rc;
        if (t.variableBits <= 0) return ZR_E_NO_AREA;
        if (size < 1 || size > 32 || t.totalBits + size > masks::kImageBits)
            return ZR_E_PRINTER_VALUE;
        // Move the variable-bit area `size` bits towards the end, back to
        // front so that nothing is overwritten before it is moved.
        const int start = t.fixedBits;
        for (int i = t.variableBits - 1; i >= 0; --i)
            masks::putBit(t.image, size_t(start + size + i),
                          masks::getBit(t.image, size_t(start + i)));
        masks::writeField(t.image, size_t(start), size_t(size), 0);
        t.shadowPosition = start;
        t.shadowSize = size;
        t.shadowVariableBits = size < p.dimension ? size : p.dimension;
        t.fixedBits += size;
        t.totalBits += size;
        t.imageLength = (t.fixedBits + 7) / 8 + t.variableAreaBytes;
        // imageLength grows when the separately padded areas no longer cover totalBits.
        if ((t.totalBits + 7) / 8 > t.imageLength) t.imageLength = (t.totalBits + 7) / 8;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetShadowData(int32_t track, int32_t variable, int32_t offset, int32_t bits) {
    return onTrack(track, [&](zr::ZRTrack& t) {
        masks::VarPlace p{};
        if (int rc = shadowVariable(t, variable, &p)) return rc;
        // A track with another chipId succeeds without change, and offset and bits go unchecked.
        if (t.chipId != kShadowChipId) return ZR_OK;
        const int at = kShadowBase + offset;
        if (bits < 1 || bits > 32 || offset < 0 || at + bits > masks::kImageBits)
            return ZR_E_PRINTER_VALUE;
        const uint64_t value = masks::readField(t.image, size_t(p.position), size_t(p.width));
        // writeField keeps the low `bits` bits of the value: a 16-bit value 0x1234 written into 8
        // bits stores 0x34.
        masks::writeField(t.image, size_t(at), size_t(bits), value);
        return ZR_OK;
    });
}
