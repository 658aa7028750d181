// Reader commands for the device's own hardware and configuration:
// version and device number, sounder, lamps, switches and inputs, option
// bytes, password, accepted chip types and the security key.
//
//   "S" sel            version text           "T" a b c d      sounder
//   "D"                device number (4 bytes) "u" n/100 n%100 b c d / "U" n%100 b c d
//   "B" sw/2 sw%2 v / "B" sw%2 v  switches     "W" / "C"        inputs
//   "O" option value   set option             "P" option       read option
//   "H" p1(2) p2(2)    password               "C" 16 chip types
#include <cstring>

#include "frame/handles.h"
#include "frame/settings.h"
#include "port/usb_exchange.h"
#include "reader/device_command.h"

using namespace zr;
using zr::device::Data;
using zr::device::guarded;
using zr::device::negativeOrZero;
using zr::device::statusRule;
using zr::device::transaction;

namespace {

// Option numbers of "O" (set) and "P" (read).
enum SetOption : uint8_t {
    kSetBaudrate = 1,
    kSetAddress = 2,
    kSetAckTimeout = 3,
    kSetWriteTimeout = 4,
    kSetConfigFlags = 6,
    kSetCommMode = 7
};
// Read numbers differ from the set numbers of the same setting: the ack timeout is written with
// option 3 but read with option 1, and the config flags are written with 6 but read with 3.
enum GetOption : uint8_t {
    kGetAckTimeout = 1,
    kGetWriteTimeout = 2,
    kGetConfigFlags = 3,
    kGetCommMode = 4
};

// Sent unchanged as the sixteen data bytes of "C" by ZR_SetupChips.
constexpr uint8_t kChipTypes[16] = {15, 8, 11, 13, 14, 24, 25, 26, 29, 30, 31, 21, 2, 3, 7, 1};
// USB connections ask for the version through usbExchange with this code and a fixed 1000 ms wait,
// not through an "S" frame.
constexpr int32_t kUsbVersionCode = 0x2C;
constexpr int32_t kUsbVersionWait = 1000;

// Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
uint8_t low(int32_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// A command whose result is "negative or 0".
int32_t simple(int32_t handle, uint8_t letter, std::initializer_list<uint8_t> data) {
    // Looks up the port itself, so wrappers such as ZR_SetTone need no handle check of their own;
    // a bad handle gives ZR_E_HANDLE before any frame is sent.
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return negativeOrZero(
        transaction(handle, *port, letter, Data(data.begin(), data.size()), port->link.answerMs));
}

int32_t setOption(int32_t handle, uint8_t option, int32_t value) {
    return simple(handle, 'O', {option, low(value)});
}

// "P" with an option number: the option byte, -20 under another letter.
int32_t readOption(int32_t handle, uint8_t option) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const uint8_t data[1] = {option};
    const int32_t r = transaction(handle, *port, 'P', data, port->link.answerMs);
    if (r < 0) return r;
    // A non-negative result is the answer letter. A bare "F" (result 0) or any other letter counts
    // as unexpected, and the answer byte is not read.
    if (r != 'P') return ZR_E_UNEXPECTED;
    // The option byte is 0..255, so callers can tell it apart from negative error codes.
    return port->answer.data[0];
}

// Shared by every handle. Each successful ZR_GetVersion overwrites it, so a returned pointer holds
// its text only until the next call. The extra byte leaves room for the terminator after a full
// answer.
char versionText[zr::kAnswerBufferSize + 1];

}  // namespace

extern "C" {

ZR_API int32_t ZR_SetZRNew(int32_t handle, int32_t on) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // Only sets the flag. ZR_EnterBoot, ZR_SetLED, ZR_SetSwitch and ZR_GetInput later pick their
    // frame form from it.
    port->reader.newCommands = on != 0;
    return 0;
}

ZR_API const char* ZR_GetVersion(int32_t handle, int32_t selector) {
    ZRPort* port = portFor(handle);
    if (!port) {
        setLastError(ZR_E_HANDLE);
        return nullptr;
    }
    int32_t r;
    if (port->connection.usb) {
        r = usbExchange(*port, kUsbVersionCode, nullptr, 0, kUsbVersionWait);
    } else {
        const uint8_t data[1] = {low(selector)};
        r = guarded([&] { return transaction(handle, *port, 'S', data, port->link.answerMs); });
    }
    if (r < 0) {
        setLastError(r);
        return nullptr;
    }
    // The length is capped at kAnswerBufferSize, so the terminator written at n always lands
    // inside versionText.
    const int32_t n = std::min<int32_t>(port->answer.length, zr::kAnswerBufferSize);
    std::memcpy(versionText, port->answer.data, static_cast<size_t>(n));
    versionText[n] = '\0';
    setLastError(0);
    return versionText;
}

ZR_API int32_t ZR_GetDeviceID(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) {
        setLastError(ZR_E_HANDLE);
        return 0;
    }
    const int32_t r = guarded([&] {
        // Sent without recovery, so an unanswered "D" is reported and the device is not
        // re-initialised.
        return transaction(handle, *port, 'D', {}, port->link.answerMs, /*recovery=*/false);
    });
    if (r == ZR_E_STATUS(0x97)) {  // status 0x97: the device has no number of its own
        setLastError(0);
        return 1000;
    }
    if (r < 0) {
        setLastError(r);
        return 0;
    }
    if (r != 'D') {
        setLastError(ZR_E_UNEXPECTED);
        return 0;
    }
    const uint8_t* a = port->answer.data;
    // The four answer bytes are read big-endian: 12 34 56 78 gives 0x12345678. An all-ones number
    // is returned as 1.
    const uint32_t id =
        (uint32_t{a[0]} << 24) | (uint32_t{a[1]} << 16) | (uint32_t{a[2]} << 8) | a[3];
    setLastError(0);
    return id == 0xFFFFFFFFu ? 1 : static_cast<int32_t>(id);
}

ZR_API int32_t ZR_SetTone(int32_t handle, int32_t a, int32_t b, int32_t c, int32_t d) {
    return guarded([&] { return simple(handle, 'T', {low(a), low(b), low(c), low(d)}); });
}

ZR_API int32_t ZR_SetLED(int32_t handle, int32_t led, int32_t b, int32_t c, int32_t d) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] {
        // The new form splits led into hundreds and remainder, so 205 is sent as 2, 5. The old "U"
        // form sends only 5.
        if (port->reader.newCommands) {
            return simple(handle, 'u', {low(led / 100), low(led % 100), low(b), low(c), low(d)});
        }
        return simple(handle, 'U', {low(led % 100), low(b), low(c), low(d)});
    });
}

ZR_API int32_t ZR_SetSwitch(int32_t handle, int32_t sw, int32_t value) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // Only value is range-checked before sending; sw is not checked and passes through low.
    if (value < 0 || value > 255) return ZR_E_SWITCH;
    return guarded([&] {
        // The new form sends sw/2 and sw%2, so switch 3 becomes 1, 1; the old form sends only
        // sw%2, here 1.
        if (port->reader.newCommands) {
            return simple(handle, 'B', {low(sw / 2), low(sw % 2), low(value)});
        }
        return simple(handle, 'B', {low(sw % 2), low(value)});
    });
}

ZR_API int32_t ZR_GetInput(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const uint8_t letter = port->reader.newCommands ? 'W' : 'C';
    const int32_t r =
        guarded([&] { return transaction(handle, *port, letter, {}, port->link.answerMs); });
    // Any non-negative result returns the first answer byte, whatever letter answered.
    return r < 0 ? r : port->answer.data[0];
}

ZR_API int32_t ZR_SetBaudrate(int32_t handle, int32_t code) {
    return guarded([&] { return setOption(handle, kSetBaudrate, code); });
}
ZR_API int32_t ZR_SetDeviceAddress(int32_t handle, int32_t address) {
    return guarded([&] { return setOption(handle, kSetAddress, address); });
}
ZR_API int32_t ZR_SetAckTimeout(int32_t handle, int32_t t) {
    return guarded([&] { return setOption(handle, kSetAckTimeout, t); });
}
ZR_API int32_t ZR_SetCommMode(int32_t handle, int32_t mode) {
    return guarded([&] { return setOption(handle, kSetCommMode, mode); });
}

ZR_API int32_t ZR_SetWriteTimeout(int32_t handle, int32_t t) {
    const int32_t r = guarded([&] { return setOption(handle, kSetWriteTimeout, t); });
    // This runs only after the device accepted the option, so the port exists. The reuse time is
    // stored as ten times t: 5 gives 50 ms.
    if (r == 0) portFor(handle)->reader.directoryReuseMs = t * 10;
    return r;
}

ZR_API int32_t ZR_GetAckTimeout(int32_t handle) {
    return guarded([&] { return readOption(handle, kGetAckTimeout); });
}
ZR_API int32_t ZR_GetWriteTimeout(int32_t handle) {
    return guarded([&] { return readOption(handle, kGetWriteTimeout); });
}
ZR_API int32_t ZR_GetCommMode(int32_t handle) {
    return guarded([&] { return readOption(handle, kGetCommMode); });
}

ZR_API int32_t ZR_ConfigFlags(int32_t handle, int32_t value, int32_t mask) {
    return guarded([&] {
        const int32_t current = readOption(handle, kGetConfigFlags);
        // A mask of 0 only reads: the current flags are returned and nothing is written.
        if (current < 0 || mask == 0) return current;
        // Bits inside mask come from value and the rest are kept: current 0x05, mask 0x03 and
        // value 0x02 give 0x06.
        const int32_t wanted = (current & ~mask) | (value & mask);
        const int32_t r = setOption(handle, kSetConfigFlags, wanted);
        if (r < 0) return r;
        // The flags are read again, so the result is what the device holds after the write.
        return readOption(handle, kGetConfigFlags);
    });
}

ZR_API int32_t ZR_SetPassword(int32_t handle, int32_t p1, int32_t p2) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // Each password goes as two big-endian bytes, so only its low 16 bits count: p1 0x1234 is sent
    // as 0x12, 0x34.
    const uint8_t data[4] = {low(p1 >> 8), low(p1), low(p2 >> 8), low(p2)};
    const int32_t r =
        guarded([&] { return transaction(handle, *port, 'H', data, port->link.answerMs); });
    if (r < 0) return r;
    const uint8_t status = port->answer.data[0];
    // Status 0x80 is success only under the answer letter "H". Any other status goes through
    // statusResult, whatever the letter.
    if (status == 0x80) return r == 'H' ? 0 : ZR_E_UNEXPECTED;
    return zr::statusResult(status);
}

ZR_API int32_t ZR_SetupChips(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return guarded([&] {
        return statusRule(*port, transaction(handle, *port, 'C', kChipTypes, port->link.longMs));
    });
}

ZR_API int32_t ZR_SetSecurity(int32_t handle, const char* key) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    // A non-empty key goes through ZR_S1 with the full service code, so its ten-digit rule applies
    // and all five key bytes are sent. A null or empty key sends "b" 2, as ZR_S0 does, but needs
    // no service code.
    if (key && *key) return ZR_S1(handle, key, ZR_SERVICE_CODE);
    const uint8_t data[1] = {2};
    return guarded([&] {
        return statusRule(*port, transaction(handle, *port, 'b', data, port->link.longMs));
    });
}

}  // extern "C"
