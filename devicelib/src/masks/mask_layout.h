// Where the variables of a mask lie in a track image.
//
// Variables follow one another in table order, each taking its image
// width (types 3, 4, 5: 13, 11, 24 bits; others their dimension). The
// mask-number field of the table header sits at its own position: a
// variable whose running offset reaches that position is pushed behind the
// field by the field's width.
//
//   fieldPosition = 0, width 6:   [mask no. 6][var a][var b]...
#pragma once

#include "masks/tdf_table.h"
#include "masks/var_codec.h"

namespace zorlink32::masks {

// Capacity of a track image in bits (256 bytes).
constexpr int kImageBits = 256 * 8;

// The variable number that names the mask-number field itself.
constexpr int kMaskNumberVar = -1;

// The mask-number field of a table header.
struct MaskField {
    int position;
    int width;
};

// Finds variable `number` of a mask; -52 when it is not there.
int locateVar(const TdfMask& mask, MaskField field, int number, VarPlace* out);
inline int locateVar(const TdfTable& table, int maskIndex, int number, VarPlace* out) {
    return locateVar(table.mask(maskIndex), {table.fieldPosition(), table.fieldWidth()}, number,
                     out);
}

// Image bits of a mask: the sum of its variables' widths plus the width of
// the mask-number field. Returns -56 when a width is negative or the mask
// (or the mask-number field) would not fit a 256-byte image.
int maskTotalBits(const TdfMask& mask, MaskField field);
inline int maskTotalBits(const TdfTable& table, int maskIndex) {
    return maskTotalBits(table.mask(maskIndex), {table.fieldPosition(), table.fieldWidth()});
}

}  // namespace zorlink32::masks
