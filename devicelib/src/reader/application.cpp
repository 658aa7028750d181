// Application data exchange and firmware loading.
//
//   "A" [len] data...        application data (len only with size check on)
//   answer "A" [len] data... the application's answer
//   "a" 1  / "x"             enter the boot loader (newer / older form)
//   "y" addrH addrL 64 bytes one block of firmware
//   "z"                      leave the boot loader
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/handles.h"
#include "reader/device_command.h"

using namespace zr;
using zr::device::Data;
using zr::device::guarded;
using zr::device::negativeOrZero;
using zr::device::transaction;

namespace {

constexpr int32_t kMaxApplicationData = 254;
constexpr int32_t kBootBlock = 64;

// Copies the data of an "A" answer (without the length byte under size
// check) into the caller's buffer, which must be larger than them.
int32_t copyApplicationAnswer(const ZRPort& port, int32_t result, void* buffer, int32_t size) {
    if (result < 0) return result;
    if (result != 'A') return ZR_E_UNEXPECTED;
    const int32_t skip = port.link.sizeCheck ? 1 : 0;
    const int32_t count = std::max<int32_t>(port.answer.length - skip, 0);
    if (size <= count) return ZR_E_SHORT;
    std::memcpy(buffer, port.answer.data + skip, static_cast<size_t>(count));
    return count;
}

}  // namespace

extern "C" {

ZR_API int32_t ZR_SendApplication(int32_t handle, const void* data, void* answer, int32_t length,
                                  int32_t answerSize) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (length < 0 || length > kMaxApplicationData || (length > 0 && !data)) return ZR_E_TOO_LONG;
    return guarded([&] {
        std::vector<uint8_t> frame;
        frame.reserve(static_cast<size_t>(length) + 1);
        if (port->link.sizeCheck) frame.push_back(static_cast<uint8_t>(length));
        const auto* bytes = static_cast<const uint8_t*>(data);
        frame.insert(frame.end(), bytes, bytes + length);
        const int32_t wait = answer ? port->link.answerMs + 1000 : -1;
        const int32_t r = transaction(handle, *port, 'A', frame, wait, /*recovery=*/false);
        if (!answer) return negativeOrZero(r);
        return copyApplicationAnswer(*port, r, answer, answerSize);
    });
}

ZR_API int32_t ZR_ReadApplication(int32_t handle, void* buffer, int32_t size, int32_t ms) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (!buffer) return ZR_E_SHORT;
    return guarded([&] {
        const int32_t r = device::awaitAnswer(handle, *port, ms, /*allowAbort=*/true);
        return copyApplicationAnswer(*port, r < 0 ? r : port->answer.command, buffer, size);
    });
}

ZR_API int32_t ZR_EnterBoot(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] {
        if (port->reader.newCommands) {
            const uint8_t data[1] = {1};
            return negativeOrZero(transaction(handle, *port, 'a', data, port->link.answerMs));
        }
        return device::sendAcknowledged(handle, 'x');
    });
}

ZR_API int32_t ZR_SendBootData(int32_t handle, int32_t address, const void* data) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if ((address & 47) != 0) return ZR_E_PAGE;
    if (!data) return ZR_E_TOO_LONG;
    return guarded([&] {
        uint8_t frame[2 + kBootBlock];
        frame[0] = static_cast<uint8_t>((address >> 8) & 0xFF);
        frame[1] = static_cast<uint8_t>(address & 0xFF);
        std::memcpy(frame + 2, data, kBootBlock);
        return negativeOrZero(transaction(handle, *port, 'y', frame, port->link.answerMs));
    });
}

ZR_API int32_t ZR_ExitBoot(int32_t handle) {
    if (!portFor(handle)) return ZR_E_HANDLE;
    return guarded([&] { return device::sendAcknowledged(handle, 'z'); });
}

}  // extern "C"
