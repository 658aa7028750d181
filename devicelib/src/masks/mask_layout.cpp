/*
 * Works out where each variable of a mask lies in a track image and how many bits the whole mask
 * needs. Both functions walk the variables in table order and add up their image widths. locateVar
 * stops at the requested number, while maskTotalBits adds every width plus the mask-number field
 * and checks the result against the image capacity.
 */
#include "masks/mask_layout.h"

#include "zorlink32.h"

namespace zorlink32::masks {

int locateVar(const TdfMask& mask, MaskField field, int number, VarPlace* out) {
    if (number == kMaskNumberVar) {
        *out = {field.position, field.width, field.width, 1};
        return 0;
    }
    const int n = mask.varCount();
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const TdfVar var = mask.var(i);
        const int width = imageWidth(var.type, var.dimension);
        if (var.number == number) {
            // Example: field at bit 0, width 6, first variable: sum 0 is not below 0, so the
            // variable starts at bit 6. With the field at bit 20, a variable whose running sum is
            // 13 stays at bit 13.
            const int pos = sum < field.position ? sum : sum + field.width;
            *out = {pos, width, var.dimension, var.type};
            return 0;
        }
        sum += width;
    }
    return ZR_E_NO_VARIABLE;
}

int maskTotalBits(const TdfMask& mask, MaskField field) {
    const int n = mask.varCount();
    int sum = field.width;
    for (int i = 0; i < n; ++i) {
        const TdfVar var = mask.var(i);
        const int width = imageWidth(var.type, var.dimension);
        // The limit is checked after every addition, so a long variable list stops at the first
        // overrun.
        if (width < 0) return ZR_E_TABLE_RANGE;
        sum += width;
        if (sum > kImageBits) return ZR_E_TABLE_RANGE;
    }
    if (field.position + field.width > kImageBits) return ZR_E_TABLE_RANGE;
    return sum;
}

}  // namespace zorlink32::masks
