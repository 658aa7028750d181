/*
 * Attaches a mask from the registry to a track and reads and writes the track image through the
 * mask's variable layout. resolveMask finds and checks the mask, and applyMask copies its layout
 * into the track and clears the image. The variable accessors locate a variable through placeOf
 * before touching the image bits. prepareImage fills in the header word, serial and mask-number
 * field, then computes the check field over the finished image.
 */
#include "masks/track_masks.h"

#include <cstring>

#include "frame/settings.h"
#include "masks/bits.h"
#include "masks/check_field.h"
#include "masks/registry.h"

namespace zorlink32::masks {

namespace {}

int resolveMask(int apid, int coid, int number, MaskChoice* out) {
    const TdfTable* table = MaskRegistry::instance().find(apid, coid);
    if (table == nullptr) return ZR_E_NO_TABLE;
    const int index = table->findMask(number);
    if (index < 0) return ZR_E_NO_MASK;
    // A mask whose layout would overflow the image, or that has a negative width, is rejected
    // here, before any track is changed.
    if (maskTotalBits(*table, index) < 0) return ZR_E_TABLE_RANGE;
    *out = {table, index};
    return 0;
}

void applyMask(zr::ZRTrack& t, const MaskChoice& choice) {
    const TdfMask mask = choice.table->mask(choice.index);
    t.maskTable = choice.table->data();
    t.mask = mask.record();
    t.maskFieldPosition = choice.table->fieldPosition();
    t.maskFieldWidth = choice.table->fieldWidth();
    const int total = maskTotalBits(mask, {t.maskFieldPosition, t.maskFieldWidth});
    t.totalBits = total;
    t.fixedBits = total;
    t.variableBits = 0;
    t.variableAreaBytes = 0;
    // Bits are rounded up to whole bytes; example: 13 bits give (13 + 7) / 8 = 2 bytes, and only
    // those bytes are zeroed.
    t.imageLength = (total + 7) / 8;
    memset(t.image, 0, size_t(t.imageLength));
}

int selectMask(zr::ZRTrack& t, int apid, int number) {
    MaskChoice choice{};
    // On failure the track keeps its previous mask and image.
    if (int rc = resolveMask(apid, zr::settings().coid, number, &choice)) return rc;
    applyMask(t, choice);
    t.trackMaskNumber = number;
    t.nullInfo = 0;
    t.trackChipId = 0;
    return 0;
}

int placeOf(const zr::ZRTrack& t, int number, VarPlace* out) {
    if (!hasMask(t)) return ZR_E_NO_VARIABLE;
    return locateVar(maskOf(t), {t.maskFieldPosition, t.maskFieldWidth}, number, out);
}

int setIntVar(zr::ZRTrack& t, int number, int32_t value) {
    VarPlace p{};
    if (int rc = placeOf(t, number, &p)) return rc;
    return writeInt(t.image, p, value, 1);
}

int setTextVar(zr::ZRTrack& t, int number, const char* text) {
    VarPlace p{};
    if (int rc = placeOf(t, number, &p)) return rc;
    return writeText(t.image, p, text);
}

int setTimeVar(zr::ZRTrack& t, int number, const DateTime& value) {
    VarPlace p{};
    if (int rc = placeOf(t, number, &p)) return rc;
    return writeTime(t.image, p, value);
}

int readVar(const zr::ZRTrack& t, int number, int requestedType, VarValue* out) {
    VarPlace p{};
    if (int rc = placeOf(t, number, &p)) return rc;
    // A requested type of 0 accepts any variable type.
    if (requestedType != 0 && !typesAgree(requestedType, p.type)) return ZR_E_VAR_TYPE;
    return readValue(t.image, p, out);
}

int defineCheckField(zr::ZRTrack& t, int number) {
    VarPlace p{};
    // A missing variable is not an error: the image then simply has no check field and 0 is
    // returned.
    if (placeOf(t, number, &p) != 0) return 0;
    if (p.type != 1) return ZR_E_VAR_TYPE;
    if (p.dimension < 4) return ZR_E_CHECK_FIELD;
    // The field is zeroed first so its old contents do not enter the check value computed over the
    // image.
    writeField(t.image, size_t(p.position), size_t(p.dimension), 0);
    // The image length passed on is clamped to 0..256 bytes.
    const int len = t.imageLength < 0 ? 0 : (t.imageLength > 256 ? 256 : t.imageLength);
    const int value = checkValue(t.serialLow, t.header, t.image, size_t(len), p.dimension);
    writeField(t.image, size_t(p.position), size_t(p.dimension), uint64_t(value));
    return value;
}

int prepareImage(zr::ZRTrack& t, int32_t headerWord, int32_t serial, int checkVariable) {
    if (t.imageLength < 1 || !hasMask(t)) return ZR_E_NO_MASK;
    if (headerWord != 0) {
        // The header word is stored high byte first, and a zero header word leaves the stored
        // header unchanged.
        t.header[0] = uint8_t(uint32_t(headerWord) >> 8);
        t.header[1] = uint8_t(headerWord);
    }
    if (serial > 0) {
        t.serialLow = uint32_t(serial);
        t.serialHigh = 0;
        t.serial64 = uint64_t(uint32_t(serial));
    }
    const int number = maskOf(t).number();
    const int width = t.maskFieldWidth;
    // The mask number is written only if it fits the field; example: width 6 allows 0..63.
    if (width > 0 && number >= 0 && number < (1 << width))
        writeField(t.image, size_t(t.maskFieldPosition), size_t(width), uint64_t(number));
    const int check = defineCheckField(t, checkVariable);
    // A non-negative check value means success and is returned as 0; only errors pass through.
    return check < 0 ? check : 0;
}

}  // namespace zorlink32::masks
