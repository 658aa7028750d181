// Low-level service calls. Each does nothing (result 0) unless it is given
// the service code.
//
//   "e"                        ZR_K   (acknowledgement only)
//   "b" 2                      ZR_S0  reset the security key
//   "X"                        ZR_SX
//   "b" 1 k1..k5 / k1..k4      ZR_S1  security key (5 bytes, or 4 with 8856)
//   "W" aH aC aL n d.. "W"     ZR_F   write n bytes inside one 32-byte page
//                                     (aH = a / 256, aC = a & 0xC0, aL = a & 0x3F)
//   "L" 1 1 8 ... "J" 17 bytes ZR_D
//   "5" a n -> "5" 4n bytes    ZR_U
//   "v" data                   ZR_V
#include <cstring>
#include <vector>

#include "carrier/directory_commands.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "reader/device_command.h"
#include "reader/hex_key.h"

using namespace zr;
using zr::device::Data;
using zr::device::guarded;
using zr::device::negativeOrZero;
using zr::device::statusRule;
using zr::device::transaction;

namespace {

// Ten hex digits give the five key bytes of ZR_S1.
constexpr int32_t kKeyDigits = 10;
constexpr int32_t kPageSize = 32;
// A fixed wait for the "J" answer in ZR_D, apart from the port's configured waits.
constexpr int32_t kDWait = 2000;

// Every call here except ZR_U checks this first. A wrong code returns 0 before the handle is
// checked, and nothing is sent.
bool unlocked(int32_t code) {
    return code == ZR_SERVICE_CODE;
}

}  // namespace

extern "C" {

ZR_API int32_t ZR_K(int32_t handle, int32_t code) {
    if (!unlocked(code)) return 0;
    if (!portFor(handle)) return ZR_E_HANDLE;
    return guarded([&] { return device::sendAcknowledged(handle, 'e'); });
}

ZR_API int32_t ZR_S0(int32_t handle, int32_t code) {
    if (!unlocked(code)) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const uint8_t data[1] = {2};
    return guarded([&] {
        return statusRule(*port, transaction(handle, *port, 'b', data, port->link.longMs));
    });
}

ZR_API int32_t ZR_SX(int32_t handle, int32_t code) {
    if (!unlocked(code)) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded(
        [&] { return statusRule(*port, transaction(handle, *port, 'X', {}, port->link.longMs)); });
}

ZR_API int32_t ZR_S1(int32_t handle, const char* key, int32_t code) {
    // Two codes are accepted here, so this call does its own check instead of unlocked.
    if (code != ZR_SERVICE_CODE && code != ZR_SERVICE_CODE_SHORT_KEY) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const size_t length = key ? std::strlen(key) : 0;
    // The key must be exactly ten characters: fewer gives ZR_E_SHORT and more gives
    // ZR_E_PRINTER_VALUE, under either code.
    if (length < kKeyDigits) return ZR_E_SHORT;
    if (length > kKeyDigits) return ZR_E_PRINTER_VALUE;
    // data[0] is the 1 of "b" 1 and the key bytes follow it: "0A1B2C3D4E" gives 0x0A 0x1B 0x2C
    // 0x3D 0x4E. With the short-key code the count is 5, so the marker and the first four key
    // bytes are sent.
    uint8_t data[6] = {1};
    hexToBytes(key, data + 1, 5);
    const size_t count = code == ZR_SERVICE_CODE ? 6 : 5;
    return guarded([&] {
        return statusRule(*port,
                          transaction(handle, *port, 'b', Data(data, count), port->link.longMs));
    });
}

ZR_API int32_t ZR_F(int32_t handle, int32_t address, int32_t count, const void* data,
                    int32_t code) {
    if (!unlocked(code)) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // The write must stay inside one 32-byte page. Address 453 lies 5 bytes into its page, so up
    // to 27 bytes pass and 28 give ZR_E_PAGE.
    if (count < 0 || (address % kPageSize) + count > kPageSize) return ZR_E_PAGE;
    if (count > 0 && !data) return ZR_E_TOO_LONG;
    uint8_t frame[5 + kPageSize];
    // For address 453 the three address bytes are 1, 0xC0 and 0x05.
    frame[0] = static_cast<uint8_t>((address / 256) & 0xFF);
    frame[1] = static_cast<uint8_t>(address & 0xC0);
    frame[2] = static_cast<uint8_t>(address & 0x3F);
    frame[3] = static_cast<uint8_t>(count);
    if (count > 0) std::memcpy(frame + 4, data, static_cast<size_t>(count));
    // The trailing 'W' follows the data directly, so the frame has count + 5 bytes; count 0 sends
    // only the address bytes, the count and 'W'.
    frame[4 + count] = 'W';
    return guarded([&] {
        return negativeOrZero(transaction(
            handle, *port, 'W', Data(frame, static_cast<size_t>(count) + 5), port->link.answerMs));
    });
}

ZR_API int32_t ZR_D(int32_t handle, int32_t code, int32_t ms) {
    if (!unlocked(code)) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] {
        const uint8_t enable[3] = {1, 1, 8};
        int32_t r = device::sendAcknowledged(handle, 'L', enable);
        const uint32_t start = tickMs();
        // Each pass waits only for what is left of ms, measured with unsigned tick differences. A
        // zero result under a letter other than "L" keeps the loop waiting. Any non-zero result
        // ends it, skips "J" and is returned.
        while (r == 0) {
            const int32_t left = ms - static_cast<int32_t>(tickMs() - start);
            if (left <= 0) {
                r = ZR_E_NO_CARD;
                break;
            }
            r = device::awaitAnswer(handle, *port, left, /*allowAbort=*/true);
            // A timeout is reported as ZR_E_NO_CARD, the same as running out of time before the
            // wait.
            if (r == ZR_E_TIMEOUT) r = ZR_E_NO_CARD;
            if (r == 0 && port->answer.command == 'L') break;
        }
        if (r == 0) {
            // Seventeen bytes: the first six as given, the other eleven zero.
            uint8_t write[17] = {1, 1, 'a', 0, 0, 1};
            r = statusRule(*port, transaction(handle, *port, 'J', write, kDWait));
        }
        // Runs after the enable command on every outcome, success or failure.
        zorlink32::carrier::enableRead(handle, *port, 0);
        return r;
    });
}

ZR_API int32_t ZR_U(int32_t handle, int32_t a, int32_t n, void* buffer) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] {
        // a and n are cut to one byte in the frame, but the answer length is checked against the
        // full n.
        const uint8_t data[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(n)};
        const int32_t r = transaction(handle, *port, '5', data, port->link.answerMs);
        if (r < 0) return r;
        if (r != '5') return ZR_E_UNEXPECTED;
        // The answer must hold exactly four bytes per unit: n of 3 expects 12 bytes, and any other
        // length gives ZR_E_TOO_LONG.
        if (n < 0 || port->answer.length != 4 * n) return ZR_E_TOO_LONG;
        if (n > 0 && !buffer) return ZR_E_SHORT;
        // The caller's buffer needs room for 4 * n bytes; that count is returned.
        std::memcpy(buffer, port->answer.data, static_cast<size_t>(port->answer.length));
        return port->answer.length;
    });
}

ZR_API int32_t ZR_V(int32_t handle, const void* data, int32_t length, int32_t code, int32_t ms) {
    if (!unlocked(code)) return 0;
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (length < 0 || (length > 0 && !data)) return ZR_E_TOO_LONG;
    return guarded([&] {
        const Data bytes(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
        // The data goes as given, with the caller's wait and no recovery.
        return statusRule(*port, transaction(handle, *port, 'v', bytes, ms, /*recovery=*/false));
    });
}

}  // extern "C"
