// Mask selection and variable access on a track record.
//
// A track record keeps a pointer to its mask record inside a registered
// table; the table outlives the record (tables live for the process or,
// for caller images, as long as the caller keeps them). Positions count
// within the image, without the two header bytes.
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "masks/mask_layout.h"
#include "masks/tdf_table.h"
#include "masks/var_codec.h"

namespace zorlink32::masks {

// A mask found in a table.
struct MaskChoice {
    const TdfTable* table;
    int index;
};

// Finds the table for apid and coid (-50), its first mask with this number
// (-51) and checks that the mask fits an image (-56).
int resolveMask(int apid, int coid, int number, MaskChoice* out);

// Puts a resolved mask into the record: layout from the mask, variable-bit
// area empty, image length from the total bits, image bytes cleared.
void applyMask(zr::ZRTrack& t, const MaskChoice& choice);

// SelectMask: resolve under the current COID, then apply; 0 or a code.
int selectMask(zr::ZRTrack& t, int apid, int number);

inline bool hasMask(const zr::ZRTrack& t) {
    return t.mask != nullptr;
}
inline TdfMask maskOf(const zr::ZRTrack& t) {
    return TdfMask(t.mask);
}

// Where a variable lies; -52 without a mask or when it is not in the mask.
int placeOf(const zr::ZRTrack& t, int number, VarPlace* out);

// Typed access. `requestedType` 0 reads by the variable's own type.
int setIntVar(zr::ZRTrack& t, int number, int32_t value);
int setTextVar(zr::ZRTrack& t, int number, const char* text);
int setTimeVar(zr::ZRTrack& t, int number, const DateTime& value);
int readVar(const zr::ZRTrack& t, int number, int requestedType, VarValue* out);

// Check field: the value written, 0 when the variable is not in the mask,
// -53 not type 1, -61 narrower than 4 bits.
int defineCheckField(zr::ZRTrack& t, int number);

// Prepares the image for writing out: header word (0 keeps), serial
// number (not positive keeps), the mask number into its field, the check
// field. 0 or a code (-51 without mask or image).
int prepareImage(zr::ZRTrack& t, int32_t headerWord, int32_t serial, int checkVariable);

}  // namespace zorlink32::masks
