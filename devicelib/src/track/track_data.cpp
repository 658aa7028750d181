/*
 * Turns raw carrier bytes into a track record, copies one record into another through their masks,
 * and compares two records. initTrackData deciphers the bytes, reads the mask number from a field
 * of the image and selects that mask. It also stores apid and coid in the global settings.
 * copyTrack later reselects the target's mask under that stored apid, so a copy follows the apid
 * of the last initTrackData call.
 */
#include "track/track_data.h"

#include <cstring>

#include "cipher/carrier_cipher.h"
#include "frame/settings.h"
#include "masks/bits.h"
#include "masks/registry.h"
#include "masks/track_masks.h"

namespace zorlink32::track {

namespace {
// Two header bytes plus up to 256 image bytes.
constexpr int kMaxTrackData = 2 + 256;
}  // namespace

int subtypeMask(int m, int s) {
    // With subtype 1, 10 becomes 210, while 25 and 60 become 125 and 160. Subtype 2 maps 25 to 225
    // and subtype 3 maps 35 to 435. Every other case adds 100.
    if (s == 1) return (m < 50 && m != 25) ? m + 200 : m + 100;
    if (s == 2 && m == 25) return 225;
    if (s == 3 && m == 35) return 435;
    return m + 100;
}

int maskNumbersOf(const masks::TdfTable& table, const uint8_t* data, int length, int apid,
                  int chipId, bool zeroIsOne, MaskNumbers* out) {
    const int pos = table.fieldPosition(), width = table.fieldWidth();
    // The table's own bounds are checked before the data: a position above 2024 or a width above
    // 16 is refused whatever the length.
    if (pos + 16 > 2040 || width > 16) return ZR_E_TABLE_RANGE;
    // Width 0 means the table has no mask field, so both numbers are 1.
    if (width == 0) {
        *out = {1, 1};
        return 0;
    }
    const int imageBits = (length - 2) * 8;
    // The field must lie inside the image bits after the two header bytes: length 34 gives 256
    // bits.
    if (pos + width > imageBits) return ZR_E_TABLE_RANGE;
    int m = int(masks::readField(data + 2, size_t(pos), size_t(width)));
    if (m == 0 && zeroIsOne) m = 1;
    int resolved = m;
    // The subtype is the three bits right after a six-bit field, read only when they fit inside
    // the image.
    if (usesSubtype(apid) && cipher::isIsoChip(chipId) && width == 6 && pos + 9 <= imageBits) {
        const int s = int(masks::readField(data + 2, size_t(pos + 6), 3));
        resolved = subtypeMask(m, s);
    }
    *out = {m, resolved};
    return 0;
}

int initTrackData(zr::ZRTrack& t, int chipId, int apid, int coid, const uint8_t* bytes,
                  int length) {
    if (bytes == nullptr || length < 2 || length > kMaxTrackData) return ZR_E_VALUE;
    // The global settings change before any check of the data below, so a call that fails later
    // still changes them.
    zr::settings().apid = apid;
    zr::settings().coid = coid;
    t.imageLength = 0;
    t.mask = nullptr;
    t.maskTable = nullptr;
    t.chipId = int16_t(chipId);

    // The work is done on a zeroed local copy, so the caller's bytes are never deciphered in
    // place.
    uint8_t data[kMaxTrackData] = {};
    memcpy(data, bytes, size_t(length));
    // Native mode skips the cipher and the mask and keeps the raw image with its length.
    if (!t.nativeMode) {
        cipher::applyCarrierCipher(apid, chipId, t.serialLow, t.serialHigh, data, size_t(length));
        const masks::TdfTable* table = masks::MaskRegistry::instance().find(apid, coid);
        if (table == nullptr) return ZR_E_NO_ENTRY;
        MaskNumbers n{};
        if (int rc = maskNumbersOf(*table, data, length, apid, chipId, usesSubtype(apid), &n))
            return rc;
        if (int rc = masks::selectMask(t, apid, n.resolved)) return rc;
        // Keeps the last two decimal digits: a resolved 225 stores 25.
        t.trackMaskNumber = n.resolved % 100;
    } else {
        t.imageLength = length - 2;
    }
    // The image is cleared first, so bytes past the new length never keep old data.
    memset(t.image, 0, sizeof t.image);
    memcpy(t.image, data + 2, size_t(length - 2));
    t.header[0] = data[0];
    t.header[1] = data[1];
    if (!t.nativeMode) {
        // Bit 2 of header byte 1 gives nullInfo and bits 0..1 give trackChipId.
        t.nullInfo = (data[1] & 4) ? 1 : 0;
        t.trackChipId = data[1] & 3;
    }
    t.lastLayer = 0;
    return 0;
}

int copyTrack(const zr::ZRTrack& source, zr::ZRTrack& target) {
    if (!masks::hasMask(target)) return ZR_E_NO_MASK;
    const int maskNumber = masks::maskOf(target).number();
    const int32_t keepLength = target.imageLength;
    // Copied first, so the source stays intact when it is the target itself.
    const zr::ZRTrack copy = source;  // source and target may be the same record
    target = copy;
    // The target keeps its own imageLength and mask number; everything else comes from the source.
    target.imageLength = keepLength;
    if (int rc = masks::selectMask(target, zr::settings().apid, maskNumber)) return rc;
    // A source without a mask leaves the plain byte copy as the result.
    if (!masks::hasMask(copy)) return 0;
    const masks::TdfMask mask = masks::maskOf(copy);
    for (int i = 0; i < mask.varCount(); ++i) {
        const int number = mask.var(i).number;
        masks::VarValue v{};
        // Only a failed read also sets the last error; the other failures are just returned.
        if (int rc = masks::readVar(copy, number, 0, &v)) {
            zr::setLastError(rc);
            return rc;
        }
        masks::VarPlace p{};
        if (int rc = masks::placeOf(target, number, &p)) return rc;
        int rc = 0;
        // Types 1 and 2 differ only in the last writeInt argument, 3..5 are times and 6..7 texts.
        // Any other type ends the copy with ZR_E_VAR_TYPE, after the earlier variables are already
        // written.
        switch (mask.var(i).type) {
            case 1:
                rc = masks::writeInt(target.image, p, v.integer, 1);
                break;
            case 2:
                rc = masks::writeInt(target.image, p, v.integer, 2);
                break;
            case 3:
            case 4:
            case 5:
                rc = masks::writeTime(target.image, p, v.time);
                break;
            case 6:
            case 7:
                rc = masks::writeText(target.image, p, v.text);
                break;
            default:
                rc = ZR_E_VAR_TYPE;
                break;
        }
        if (rc) return rc;
    }
    return 0;
}

int verifyTracks(const zr::ZRTrack& a, const zr::ZRTrack& b) {
    // The low two bits of header byte 1 are ignored; any other header difference gives 1.
    if (a.header[0] != b.header[0] || (a.header[1] & 0xFC) != (b.header[1] & 0xFC)) return 1;
    const int n = a.imageLength < b.imageLength ? a.imageLength : b.imageLength;
    // Compared over the shorter image, at most 256 bytes, so a matching prefix with different
    // lengths still gives 0.
    for (int i = 0; i < n && i < 256; ++i)
        if (a.image[i] != b.image[i]) return 2;
    return 0;
}

}  // namespace zorlink32::track
