// Binary link frame receiver: whatever arrives gives frames or error codes.
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzdev::fuzzLinkReceiver(data, size, 1);
}
