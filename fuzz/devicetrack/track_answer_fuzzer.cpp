// Track read answers come from the reader: any bytes give track data or a
// code, never a read past the answer or a write past the data buffer.
//
//   byte 0   command form: bit 0 BLL4, bit 1 free-space
//   byte 1   chip ID of the carrier (ISO chips take the split layout)
//   byte 2   the transaction's result letter ('E', 'M', other)
//   rest     the answer data, at most 253 bytes as the link delivers them
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "track/track_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size - 3 > 253) return 0;
    zr::ZRPort port{};
    port.link.bll4 = (data[0] & 1) != 0;
    port.reader.freeSpace = (data[0] & 2) != 0;
    port.answer.length = int32_t(size - 3);
    std::memcpy(port.answer.data, data + 3, size - 3);
    zr::ZRTrack t{};
    t.chipId = data[1];
    uint8_t out[zorlink32::track::kTrackDataSize];
    const int n = zorlink32::track::decodeTrackAnswer(port, t, data[2], out);
    if (n > int(sizeof out)) __builtin_trap();
    return 0;
}
