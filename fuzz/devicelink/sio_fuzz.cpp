// SIO frame receiver: a command exchange answered by the fuzzer's input.
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t h = fuzzdev::handleFor(data, size);
    ZR_SetSioProtocol(h, 1);
    unsigned char answer[300];
    while (fuzzdev::g_input.pos < size) {
        size_t before = fuzzdev::g_input.pos;
        int32_t r = ZR_SendCommand(h, 'S', nullptr, answer, 0, sizeof answer);
        if (r > 254) __builtin_trap();
        if (fuzzdev::g_input.pos == before) break;
    }
    return 0;
}
