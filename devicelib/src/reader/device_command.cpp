/*
 * Adapts the command layer's span-based calls to the link layer's pointer-and-length calls and to
 * ZR_S, so each function here just forwards its arguments. statusRule also turns a completed
 * transaction into 0 or a negative status code taken from the port's first answer byte.
 */
#include "reader/device_command.h"

#include "frame/settings.h"
#include "link/link.h"

namespace zr::device {

int32_t transaction(int32_t handle, ZRPort& port, uint8_t letter, Data data, int32_t answerMs,
                    bool recovery, bool allowAbort) {
    const auto length = static_cast<int32_t>(data.size());
    // The recovery flag picks the recovering or the plain link transaction; both get the same
    // pointer, length, wait and abort flag.
    return recovery
               ? transactionWithRecovery(handle, port, letter, data.data(), length, answerMs,
                                         allowAbort)
               : zr::transaction(handle, port, letter, data.data(), length, answerMs, allowAbort);
}

int32_t sendAcknowledged(int32_t handle, uint8_t letter, Data data) {
    return ZR_S(handle, static_cast<char>(letter), data.data(), static_cast<uint32_t>(data.size()),
                1, nullptr);
}

int32_t awaitAnswer(int32_t handle, ZRPort& port, int32_t ms, bool allowAbort) {
    return zr::awaitAnswer(handle, port, ms, allowAbort);
}

int32_t statusRule(const ZRPort& port, int32_t r) {
    // The answer buffer is read only for non-negative results.
    if (r < 0) return r;
    // The status byte under any letter; 0xF3 is a refusal here, not the
    // identification answer of the reader switch.
    return zr::strictStatusResult(port.answer.data[0]);
}

}  // namespace zr::device
