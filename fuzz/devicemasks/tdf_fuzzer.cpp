// Mask tables come from files: any bytes must give a refusal or a table
// whose masks can be laid out and whose variables packed and unpacked
// inside a 256-byte image, never a read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "masks/mask_layout.h"
#include "masks/tdf_table.h"
#include "masks/var_codec.h"

using namespace zorlink32::masks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy so that the sanitizer sees any read past the end.
    std::vector<uint8_t> bytes(data, data + size);
    TdfTable table;
    if (!table.parse(bytes.data(), bytes.size())) return 0;
    if (table.parsedSize() > size) __builtin_trap();
    uint8_t image[256];
    for (int m = 0; m < table.maskCount(); ++m) {
        table.findMask(table.mask(m).number());
        (void)table.mask(m).name();
        if (maskTotalBits(table, m) < 0) continue;  // refused at selection
        memset(image, 0, sizeof image);
        const TdfMask mask = table.mask(m);
        for (int i = 0; i < mask.varCount(); ++i) {
            VarPlace p{};
            if (locateVar(table, m, mask.var(i).number, &p) != 0) __builtin_trap();
            if (p.position < 0 || p.position + p.width > kImageBits) __builtin_trap();
            writeInt(image, p, 0x5A5A5A5A, p.type == 2 ? 2 : 1);
            writeTime(image, p, DateTime{0, 5, 14, 24, 0, 118});
            writeText(image, p, "\xC4PFEL 12");
            VarValue v;
            readValue(image, p, &v);
        }
        VarPlace field{};
        locateVar(table, m, kMaskNumberVar, &field);
    }
    return 0;
}
