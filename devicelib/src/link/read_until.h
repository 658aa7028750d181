// The wait for a frame, shared by every framing: the port is read one byte
// at a time until the frame's collector says it is complete.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/records.h"
#include "frame/settings.h"

namespace zr {

// Hands each byte read to `take`, which answers with the wait's result or
// std::nullopt to read on. Ends with ZR_E_TIMEOUT after timeoutMs (0: no
// limit), ZR_E_ABORTED when the idle callback returns 0, or a read error.
// The console abort key needs a console; a library has none, so only the
// idle callback can abort a wait.
template <typename Take>
int32_t readUntil(int32_t handle, ZRPort& port, int32_t timeoutMs, Take&& take) {
    const ZRReadFunc read = port.connection.readFunc;
    if (!read) return ZR_E_NOT_OPEN;
    const ZRIdleFunc idle = settings().idleFunc;
    const uint32_t start = tickMs();
    for (;;) {
        uint8_t byte = 0;
        const int32_t n = read(handle, &byte, 1);
        if (n < 0) return n;
        if (n > 0) {
            if (const std::optional<int32_t> result = take(byte)) return *result;
        }
        const int32_t elapsed = static_cast<int32_t>(tickMs() - start);
        if (timeoutMs != 0 && elapsed >= timeoutMs) return ZR_E_TIMEOUT;
        if (idle && idle(elapsed) == 0) return ZR_E_ABORTED;
    }
}

}  // namespace zr
