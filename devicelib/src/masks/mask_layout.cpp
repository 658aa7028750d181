#include "masks/mask_layout.h"

namespace zorlink32::masks {

int locateVar(const TdfTable& table, int maskIndex, int number, VarPlace* out) {
    if (number == kMaskNumberVar) {
        *out = {table.fieldPosition(), table.fieldWidth(), table.fieldWidth(), 1};
        return 0;
    }
    const TdfMask mask = table.mask(maskIndex);
    const int n = mask.varCount();
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const TdfVar var = mask.var(i);
        const int width = imageWidth(var.type, var.dimension);
        if (var.number == number) {
            const int pos = sum < table.fieldPosition() ? sum : sum + table.fieldWidth();
            *out = {pos, width, var.dimension, var.type};
            return 0;
        }
        sum += width;
    }
    return kErrNoVariable;
}

int maskTotalBits(const TdfTable& table, int maskIndex) {
    const TdfMask mask = table.mask(maskIndex);
    const int n = mask.varCount();
    int sum = table.fieldWidth();
    for (int i = 0; i < n; ++i) {
        const TdfVar var = mask.var(i);
        const int width = imageWidth(var.type, var.dimension);
        if (width < 0) return kErrSize;
        sum += width;
        if (sum > kImageBits) return kErrSize;
    }
    if (table.fieldPosition() + table.fieldWidth() > kImageBits) return kErrSize;
    return sum;
}

}  // namespace zorlink32::masks
