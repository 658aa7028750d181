// Directory answers come from the reader: any bytes give a code or a
// directory, never a read past the answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "carrier/directory_answers.h"

using namespace zorlink32::carrier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 253) return 0;  // the link delivers at most 253 data bytes
    const std::vector<uint8_t> answer(data, data + size);
    const int n = int(size);
    zr::ZRTrack t;
    parsePlainDirectory(t, answer.data(), n);
    parseBll4Directory(t, answer.data(), n, false);
    parseBll4Directory(t, answer.data(), n, true);
    parseFreeSpaceDirectory(t, answer.data(), n);
    parseIdentification(t, answer.data(), n);
    return 0;
}
