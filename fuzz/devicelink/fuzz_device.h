// Feeds a fuzzer's input to the library as what a device sends, through
// the user read function; the idle callback ends every wait as soon as the
// input is used up, so no fuzz run waits for a time limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zorlink32.h"

namespace fuzzdev {

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

inline Input g_input;

inline int32_t readInput(int32_t, unsigned char* buffer, int32_t length) {
    int32_t n = 0;
    while (n < length && g_input.pos < g_input.size) buffer[n++] = g_input.data[g_input.pos++];
    return n;
}

inline int32_t sink(int32_t, const unsigned char*, int32_t) {
    return 0;
}

inline int32_t stopWhenDry(int32_t) {
    return g_input.pos < g_input.size ? 1 : 0;
}

// A comm handle (created once) reading from the input.
inline int32_t handleFor(const uint8_t* data, size_t size) {
    static int32_t handle = [] {
        int32_t h = GetCommHandle();
        ZR_SetReadFunc(h, readInput);
        ZR_SetWriteFunc(h, sink);
        ZR_SetIdleFunc(stopWhenDry);
        return h;
    }();
    g_input = Input{data, size, 0};
    return handle;
}

// Feeds the input to the link frame receiver in the given framing. The first
// byte picks the size check, the flags and the answer buffer size; whatever
// follows gives frames or error codes, never more than a frame's bytes.
inline int fuzzLinkReceiver(const uint8_t* data, size_t size, int32_t binaryMode) {
    if (size < 1) return 0;
    int32_t h = handleFor(data + 1, size - 1);
    ZR_SetBinaryMode(h, binaryMode);
    ZR_SetSizeCheck(h, data[0] & 1);
    ZR_SetFlags(h, (data[0] >> 1) & 1);
    unsigned char frame[300];
    for (;;) {
        int32_t r = ZR_R(h, 0, 0, frame, static_cast<int32_t>(data[0] >> 2) + 1);
        if (r < 0) break;
        if (r > 253) __builtin_trap();
        for (int32_t i = 0; ZR_GetRXByte(h, i) >= 0; ++i)
            if (i > 253) __builtin_trap();
    }
    return 0;
}

}  // namespace fuzzdev
