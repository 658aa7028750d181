// A command and its answer over every kind of link: link frames, SIO frames
// or USB packets; automatic re-initialisation; ZR_Init.
#include <cstring>

#include "frame/settings.h"
#include "link/link.h"
#include "link/sio_exchange.h"
#include "port/transport.h"
#include "port/usb_exchange.h"

namespace zr {
namespace {

constexpr int32_t kMaxUsbLinkData = 200;

// A link command inside USB packets: command code 0x47 carrying the letter
// and its data; the device confirms with "H" + "Q", then sends one packet
// with the answer letter at byte 4 and its data after it.
int32_t usbCarriage(ZRPort& port, uint8_t command, const uint8_t* data, int32_t length,
                    int32_t answerTimeoutMs) {
    if (length > kMaxUsbLinkData) return ZR_E_VALUE;
    uint8_t out[1 + kMaxUsbLinkData];
    out[0] = command;
    if (length > 0) std::memcpy(out + 1, data, static_cast<size_t>(length));
    const int32_t limit = answerTimeoutMs >= 0 ? answerTimeoutMs : port.link.answerMs;
    int32_t r = usbExchange(port, 0x47, out, length + 1, limit);
    if (r < 0) return r;
    if (port.answer.command != 'H' || port.answer.length < 1 || port.answer.data[0] != 'Q')
        return ZR_E_UNEXPECTED;
    if (answerTimeoutMs < 0) return 0;
    // Keep-alives and foreign packets before the answer are passed over.
    uint8_t in[255];
    const uint32_t start = tickMs();
    for (;;) {
        int32_t left = limit - static_cast<int32_t>(tickMs() - start);
        int32_t n = port.connection.usbAccess->readPacket(in, sizeof in, left > 0 ? left : 0);
        if (n < 0) return n;
        UsbPacketKind kind = classifyUsbPacket(in, n);
        if ((kind == UsbPacketKind::KeepAlive || kind == UsbPacketKind::Ignored) && n > 0 &&
            left > 0)
            continue;
        if (n < 5) return ZR_E_SHORT;
        storeAnswer(port, static_cast<uint8_t>(port.answer.source), in[4], in + 5, n - 5);
        return 0;
    }
}

}  // namespace

int32_t transaction(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                    int32_t length, int32_t answerTimeoutMs, bool allowAbort) {
    int32_t r;
    if (port.connection.kind == PortKind::Usb) {
        r = usbCarriage(port, command, data, length, answerTimeoutMs);
        if (r == 0 && answerTimeoutMs < 0) return 0;
    } else if (port.link.sioProtocol) {
        r = sioExchange(handle, port, command, data, length, answerTimeoutMs, allowAbort);
        if (r == 0 && answerTimeoutMs < 0) return 0;
    } else {
        if (command == '@' && !port.link.opos) return 0;
        if (port.connection.kind == PortKind::Serial && !port.connection.userReadFunc &&
            port.connection.transport)
            port.connection.transport->dropInput();
        r = sendWithRepeats(handle, port, command, data, static_cast<uint32_t>(length), true,
                            nullptr);
        if (r != 0) return r;  // no acknowledgement stays -12: no recovery
        if (answerTimeoutMs < 0) return 0;
        r = awaitAnswer(handle, port, answerTimeoutMs, allowAbort);
    }
    if (r == ZR_E_TIMEOUT) return ZR_E_NO_ANSWER;
    if (r < 0) return r;
    if (port.answer.command == 'R') return ZR_E_UNEXPECTED;
    if (port.answer.command == 'F') {
        uint8_t status = port.answer.data[0];
        if (status == 0xF3) return 100;
        if (status != 0x80) return static_cast<int8_t>(status);
    }
    port.link.reinitCount = 0;
    return port.answer.command == 'F' ? 0 : port.answer.command;
}

int32_t transactionWithRecovery(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                                int32_t length, int32_t answerTimeoutMs, bool allowAbort) {
    int32_t r = transaction(handle, port, command, data, length, answerTimeoutMs, allowAbort);
    if (r != ZR_E_NO_ANSWER || port.link.reinitCount >= 2) return r;
    ++port.link.reinitCount;
    int32_t init = initDevice(handle, port, 0);
    // A device that answers the re-initialisation with an odd status did
    // not carry the command out either: still no answer, never success.
    if (init != 0) return init < 0 ? init : r;
    return transaction(handle, port, command, data, length, answerTimeoutMs, allowAbort);
}

int32_t initDevice(int32_t handle, ZRPort& port, uint16_t parameter) {
    const uint8_t data[2] = {static_cast<uint8_t>(parameter >> 8),
                             static_cast<uint8_t>(parameter & 0xFF)};
    int32_t r = transaction(handle, port, 'I', data, 2, port.link.answerMs, false);
    if (r < 0) return r;
    // A status under "F": 0x80 is no answer to "I"; any other, 0xF3
    // included, is the status as a signed byte.
    if (port.answer.command == 'F')
        return r == 0 ? ZR_E_UNEXPECTED : strictStatusResult(port.answer.data[0]);
    uint8_t status = port.answer.data[0];
    if (port.answer.length < 1 || status == 0) return ZR_E_UNEXPECTED;  // no status is no success
    if (status == 0x80) return port.answer.command == 'I' ? 0 : ZR_E_UNEXPECTED;
    return static_cast<int8_t>(status);
}

}  // namespace zr
