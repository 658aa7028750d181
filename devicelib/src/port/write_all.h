// Writing a run of bytes to a file descriptor in full.
#pragma once

#include <cstdint>

namespace zr {

// Writes every byte to fd. When the descriptor takes no more for the moment
// (non-blocking), waits for it up to limitMs in all (0: no waiting).
// False when a write fails or the time runs out.
bool writeAll(int fd, const uint8_t* bytes, int32_t length, int32_t limitMs);

}  // namespace zr
