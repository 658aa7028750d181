// Receiving link frames and awaiting answers.
#include <cstring>

#include "frame/settings.h"
#include "link/link.h"

namespace zr {

void storeAnswer(ZRPort& port, uint8_t source, uint8_t command, const uint8_t* data,
                 int32_t length) {
    if (length > kMaxAnswerData) length = kMaxAnswerData;
    port.answer.source = source;
    port.answer.command = command;
    std::memcpy(port.answer.data, data, static_cast<size_t>(length));
    std::memset(port.answer.data + length, 0,
                sizeof port.answer.data - static_cast<size_t>(length));
    port.answer.length = length;
}

int32_t receiveLinkFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool /*allowAbort*/,
                         LinkFrame& out) {
    // The console abort key needs a console; a library has none, so only
    // the idle callback can abort a wait.
    if (!port.connection.readFunc) return ZR_E_NOT_OPEN;
    const bool binary = port.link.binary();
    const DecodeRules rules{port.link.sourceAddress, port.link.hasFlag(ZR_FLAG_NO_CHECK),
                            port.link.sizeCheck};
    const ZRIdleFunc idle = settings().idleFunc;
    FrameCollector collector;
    const uint32_t start = tickMs();
    for (;;) {
        uint8_t byte = 0;
        int32_t n = port.connection.readFunc(handle, &byte, 1);
        if (n < 0) return n;
        if (n > 0 && collector.feed(byte)) {
            int32_t length = collector.length();
            int32_t r;
            if (collector.overflowed()) {
                r = binary ? ZR_E_CHECKSUM : ZR_E_ASCII_CHECKSUM;
            } else if (binary) {
                r = decodeBinaryFrame(collector.frame(), length, rules, out, &length);
            } else {
                r = decodeAsciiFrame(collector.frame(), length, rules, out);
            }
            if (r < 0) return r;
            if (r == 0) {
                std::memcpy(port.link.frame, collector.frame(), static_cast<size_t>(length));
                port.link.frameLength = length;
                return length;
            }
            // our own echo: go on reading
        }
        int32_t elapsed = static_cast<int32_t>(tickMs() - start);
        if (timeoutMs != 0 && elapsed >= timeoutMs) return ZR_E_TIMEOUT;
        if (idle && idle(elapsed) == 0) return ZR_E_ABORTED;
    }
}

int32_t awaitAnswer(int32_t handle, ZRPort& port, int32_t timeoutMs, bool allowAbort) {
    port.answer.length = 0;
    port.answer.command = 0;
    const uint32_t start = tickMs();
    LinkFrame frame;
    for (;;) {
        int32_t left = timeoutMs;
        if (timeoutMs != 0) {
            left = timeoutMs - static_cast<int32_t>(tickMs() - start);
            if (left <= 0) {
                ++port.link.counters.rxTimeouts;
                return ZR_E_TIMEOUT;
            }
        }
        int32_t r = receiveLinkFrame(handle, port, left, allowAbort, frame);
        if (r == ZR_E_TIMEOUT) {
            ++port.link.counters.rxTimeouts;
            return r;
        }
        if (r < 0) {
            ++port.link.counters.rxErrors;
            return r;
        }
        if (frame.target != port.link.sourceAddress) continue;  // for another host
        storeAnswer(port, frame.source, frame.command, frame.data, frame.length);
        if (!port.link.hasFlag(ZR_FLAG_NO_CHECK) && frame.command != 'Q') {
            sleepMs(10);  // the device turns its line around first
            uint8_t ack[kFrameCapacity];
            int32_t n = port.link.binary()
                            ? encodeBinaryFrame(port.link.targetAddress, port.link.sourceAddress,
                                                'Q', nullptr, 0, ack)
                            : encodeAsciiFrame(port.link.targetAddress, port.link.sourceAddress,
                                               'Q', nullptr, 0, ack);
            (void)writeBytes(handle, port, ack, n);
        }
        return 0;
    }
}

}  // namespace zr
