// Exported functions on the identity and header of a carrier: chip ID,
// serial number, chip information, check digits, expiry date and the
// header flags.
#include <cstdio>
#include <string>

#include "carrier/luhn.h"
#include "cipher/carrier_cipher.h"
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "masks/var_codec.h"

namespace {

// A short alias for zr::trackFor; null for an unknown handle.
zr::ZRTrack* track(int32_t h) {
    return zr::trackFor(h);
}

// The header carries values only once the record holds track data.
bool hasTrackData(const zr::ZRTrack& t) {
    return t.imageLength >= 1;
}

}  // namespace

ZR_EXPORT int32_t ZR_GetChipID(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t ? t->chipId : ZR_E_HANDLE;
}

ZR_EXPORT int32_t ZR_SetChipID(int32_t h, int16_t chipId) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->chipId = chipId;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_IsIsoChip(int32_t chipId) {
    return zorlink32::cipher::isIsoChip(chipId) ? 1 : 0;
}

// The unsigned half is reinterpreted, so 0xFFFFFFFF comes back as -1.
ZR_EXPORT int32_t ZR_GetSerialNumber(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t ? int32_t(t->serialLow) : ZR_E_HANDLE;
}

ZR_EXPORT int32_t ZR_GetSerialNumberHigh(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t ? int32_t(t->serialHigh) : ZR_E_HANDLE;
}

// A handle error is sign-extended to 64 bits, so -1 would come back as 0xFFFFFFFFFFFFFFFF.
ZR_EXPORT uint64_t ZR_GetSerialNumber64(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t ? t->serial64 : uint64_t(int64_t(ZR_E_HANDLE));
}

ZR_EXPORT int32_t ZR_GetSerialNumberString(int32_t h, char* buffer) {
    const zr::ZRTrack* t = track(h);
    if (t == nullptr || buffer == nullptr) return ZR_E_HANDLE;
    // 21 bytes hold the 20 decimal digits of the largest 64-bit value plus the terminator, so the
    // buffer must hold at least 21 chars.
    snprintf(buffer, 21, "%llu", static_cast<unsigned long long>(t->serial64));
    return ZR_OK;
}

// Only the low half changes. The high 32 bits of serial64 and serialHigh stay as they are:
// serial64 0x0000000500000001 with low 7 becomes 0x0000000500000007.
ZR_EXPORT int32_t ZR_SetSerialNumber(int32_t h, int32_t low) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->serialLow = uint32_t(low);
    t->serial64 = (t->serial64 & 0xFFFFFFFF00000000ull) | uint32_t(low);
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_SetSerialNumber64(int32_t h, int32_t low, int32_t high) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->serialLow = uint32_t(low);
    t->serialHigh = uint32_t(high);
    // All three fields are rebuilt from the halves: high 1 and low 2 give 0x0000000100000002.
    t->serial64 = uint64_t(uint32_t(high)) << 32 | uint32_t(low);
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_GetChipInfo(int32_t h, int32_t index) {
    const zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    // chipInfo is readable only once chipInfoValid is set, and only at indexes 0..3.
    if (!t->chipInfoValid || index < 0 || index > 3) return ZR_E_UNEXPECTED;
    return t->chipInfo[index];
}

ZR_EXPORT int32_t ZR_GetCheckDigit(int32_t h) {
    const zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    if (t->serial64 == 0) return ZR_E_SERIAL_ZERO;
    // Luhn digit over the decimal serial alone. Serial 12 weighs 2*2 + 1 = 5, so the digit is 5. A
    // zero serial is refused.
    return zorlink32::carrier::luhnDigit(std::to_string(t->serial64));
}

ZR_EXPORT int32_t ZR_GetLuhnDigit(int32_t h) {
    const zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    if (t->serial64 == 0) return ZR_E_SERIAL_ZERO;
    // The chip ID's digits are put in front of the serial. Chip 3 with serial 12 gives "312": 4 +
    // 1 + 6 = 11, so the digit is 9. A minus sign is skipped by luhnDigit.
    return zorlink32::carrier::luhnDigit(std::to_string(t->chipId) + std::to_string(t->serial64));
}

ZR_EXPORT int32_t ZR_GetExpiry(int32_t h, ZRTime* expiry) {
    const zr::ZRTrack* t = track(h);
    // Reading needs track data, while ZR_SetExpiry does not. header[0] holds the month index and
    // the top five bits of header[1] hold the day, so 0xF8 gives day 31. All other ZRTime fields
    // stay zero.
    if (t == nullptr || expiry == nullptr || !hasTrackData(*t)) return ZR_E_HANDLE;
    *expiry = ZRTime{};
    zorlink32::masks::fromMonthIndex(t->header[0], &expiry->year, &expiry->mon);
    expiry->mday = t->header[1] >> 3;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_GetExpirence(int32_t h, ZRTime* expiry) {
    return ZR_GetExpiry(h, expiry);
}

ZR_EXPORT int32_t ZR_SetExpiry(int32_t h, const ZRTime* expiry) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr || expiry == nullptr) return ZR_E_HANDLE;
    // The day is masked to 5 bits and the low three bits of header[1] are cleared: mday 15 gives
    // 0x78.
    t->header[0] = uint8_t(zorlink32::masks::monthIndex(expiry->year, expiry->mon));
    t->header[1] = uint8_t((expiry->mday & 31) << 3);
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_GetNullInfo(int32_t h) {
    const zr::ZRTrack* t = track(h);
    // These getters need track data, and a missing record or missing data both give ZR_E_HANDLE.
    // The setters below need neither.
    return t && hasTrackData(*t) ? t->nullInfo : ZR_E_HANDLE;
}
ZR_EXPORT int32_t ZR_GetSegmentType(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t && hasTrackData(*t) ? t->segmentType : ZR_E_HANDLE;
}
ZR_EXPORT int32_t ZR_GetTrackChipID(int32_t h) {
    const zr::ZRTrack* t = track(h);
    return t && hasTrackData(*t) ? t->trackChipId : ZR_E_HANDLE;
}

ZR_EXPORT int32_t ZR_SetNullInfo(int32_t h, int32_t value) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->nullInfo = value;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_SetSegmentType(int32_t h, int32_t value) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->segmentType = value;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_SetNativeMode(int32_t h, int32_t on) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    t->nativeMode = on;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_SetTrackChipID(int32_t h, int32_t value) {
    zr::ZRTrack* t = track(h);
    if (t == nullptr) return ZR_E_HANDLE;
    // Limited to 0..3 because ZR_GetDataString puts it in the two low bits of the second header
    // byte.
    if (value < 0 || value > 3) return ZR_E_VALUE;
    t->trackChipId = value;
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_GetDataString(int32_t h, char* buffer) {
    const zr::ZRTrack* t = track(h);
    if (t == nullptr || buffer == nullptr) return ZR_E_HANDLE;
    if (t->imageLength < 1) return ZR_E_NO_MASK;
    if (t->imageLength > 125) return ZR_E_VALUE;
    // Bit 2 marks nullInfo and bits 0..1 carry trackChipId: header[1] 0x78 with nullInfo set and
    // trackChipId 2 gives 0x7E.
    const uint8_t second = uint8_t(t->header[1] | (t->nullInfo ? 4 : 0) | (t->trackChipId & 3));
    char* out = buffer;
    out += snprintf(out, 3, "%02X", t->header[0]);
    out += snprintf(out, 3, "%02X", second);
    // Each snprintf writes two hex digits and a terminator, and the next call overwrites that
    // terminator. The buffer needs 2*(imageLength+2)+1 chars, for example 7 for one image byte.
    // The return value counts bytes, not chars.
    for (int i = 0; i < t->imageLength; ++i) out += snprintf(out, 3, "%02X", t->image[i]);
    return t->imageLength + 2;
}
