// The reader's keypad: "V" with 0 (clear), 1 (read), 2 (disable).
//
//   answer to "V" 1:   count, key 1, key 2, ... key count
//
// ZR_GetKey reads the keys of the last successful ZR_KeyboardRead of the
// handle. They are kept apart from the port's answer buffer, which the next
// command overwrites, and tied to the port record they came from so that a
// reused handle never shows another device's keys.
#include <array>
#include <cstring>

#include "frame/handles.h"
#include "reader/device_command.h"

using namespace zr;
using zr::device::guarded;
using zr::device::statusRule;
using zr::device::transaction;

namespace {

enum KeypadAction : uint8_t { kClear = 0, kRead = 1, kDisable = 2 };

struct KeypadAnswer {
    const ZRPort* port = nullptr;
    int32_t count = 0;
    uint8_t keys[zr::kAnswerBufferSize] = {};
};
std::array<KeypadAnswer, ZR_MAX_COMM_HANDLES> keypadAnswers;

int32_t keypad(int32_t handle, ZRPort& port, uint8_t action) {
    const uint8_t data[1] = {action};
    return transaction(handle, port, 'V', data, port.link.answerMs);
}

}  // namespace

extern "C" {

ZR_API int32_t ZR_KeyboardClear(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] { return statusRule(*port, keypad(handle, *port, kClear)); });
}

ZR_API int32_t ZR_KeyboardDisable(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] { return statusRule(*port, keypad(handle, *port, kDisable)); });
}

ZR_API int32_t ZR_KeyboardRead(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const int32_t r = guarded([&] { return keypad(handle, *port, kRead); });
    KeypadAnswer& keys = keypadAnswers[static_cast<size_t>(handle)];
    keys.port = port;
    keys.count = 0;
    if (r < 0) return r;
    // A bare "F" 0x80 confirms the command but carries no keys.
    if (port->answer.command == 'F') return r;
    const int32_t available = std::max<int32_t>(port->answer.length - 1, 0);
    keys.count = std::min<int32_t>(port->answer.data[0], available);
    std::memcpy(keys.keys, port->answer.data + 1, static_cast<size_t>(keys.count));
    return port->answer.data[0];
}

ZR_API int32_t ZR_GetKey(int32_t handle, int32_t index) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const KeypadAnswer& keys = keypadAnswers[static_cast<size_t>(handle)];
    if (keys.port != port || index < 0 || index >= keys.count) return ZR_E_KEY_INDEX;
    return keys.keys[index];
}

}  // extern "C"
