// The command/answer exchange in SIO frames.
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "link/sio_codec.h"

namespace zr {

// Receives one SIO frame within timeoutMs (0: none), stores it (source as
// target address and answer source, letter and data as the answer) and
// acknowledges odd kinds. 0, -1 malformed, -55 bad checksum, -13 empty,
// -12, -11, a read error.
int32_t receiveSioFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool allowAbort,
                        SioFrame& out);

// Writes the command, takes the device's acknowledgement and then (unless
// answerTimeoutMs < 0) its answer. 0 or a negative code.
int32_t sioExchange(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                    int32_t length, int32_t answerTimeoutMs, bool allowAbort);

}  // namespace zr
