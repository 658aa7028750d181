// How reader and printer commands reach the device: one link transaction
// per command, through the link layer. Kept in one place so that every
// command file reads the same way and the link's own interface stays the
// link layer's business.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "frame/records.h"

namespace zr::device {

using Data = std::span<const uint8_t>;

// One command with its answer: 0 for "F" with status 0x80, the answer
// letter otherwise, or a negative code (a failing "F" status as a signed
// byte). answerMs below 0 awaits no answer. With `recovery` an unanswered
// command re-initialises the device (at most twice in a row) and is sent
// once more. The answer letter and data stay in the port.
int32_t transaction(int32_t handle, ZRPort& port, uint8_t letter, Data data, int32_t answerMs,
                    bool recovery = true, bool allowAbort = false);
// Sends a command and waits for its acknowledgement only.
int32_t sendAcknowledged(int32_t handle, uint8_t letter, Data data = {});
// Awaits one answer frame addressed to us within ms.
int32_t awaitAnswer(int32_t handle, ZRPort& port, int32_t ms, bool allowAbort);

// The status rule of reader commands: transport errors unchanged, answer
// status byte 0x80 success (0), any other status as a signed byte.
int32_t statusRule(const ZRPort& port, int32_t transactionResult);
// "Negative or 0": non-negative transaction results count as success.
inline int32_t negativeOrZero(int32_t r) {
    return r < 0 ? r : 0;
}

// Runs a C entry point's body; exceptions (out of memory) become -9.
template <typename F>
int32_t guarded(F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return ZR_E_MEMORY;
    }
}

}  // namespace zr::device
