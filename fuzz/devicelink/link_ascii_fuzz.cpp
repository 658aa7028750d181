// ASCII link frame receiver: whatever arrives gives frames or error codes.
#include "fuzz_device.h"

// Same steps as fuzzLinkReceiver with binaryMode 0: byte 0 sets the size check and flags, and the
// rest is read back as device input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int32_t h = fuzzdev::handleFor(data + 1, size - 1);
    ZR_SetBinaryMode(h, 0);
    ZR_SetSizeCheck(h, data[0] & 1);
    ZR_SetFlags(h, (data[0] >> 1) & 1);
    unsigned char frame[300];
    for (;;) {
        // The answer buffer size is byte 0's upper six bits plus one, so 0xFF gives 64 and 0x00
        // gives 1.
        int32_t r = ZR_R(h, 0, 0, frame, static_cast<int32_t>(data[0] >> 2) + 1);
        if (r < 0) break;
        if (r > 253) __builtin_trap();
        for (int32_t i = 0; ZR_GetRXByte(h, i) >= 0; ++i)
            if (i > 253) __builtin_trap();
    }
    return 0;
}
