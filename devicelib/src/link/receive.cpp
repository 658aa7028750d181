// Receiving link frames and awaiting answers.
#include <cstring>

#include "frame/settings.h"
#include "link/link.h"

namespace zr {

void storeAnswer(ZRPort& port, uint8_t source, uint8_t command, const uint8_t* data,
                 int32_t length) {
    if (length > kMaxAnswerData) length = kMaxAnswerData;
    port.answerSource = source;
    port.answerCommand = command;
    std::memcpy(port.answer, data, static_cast<size_t>(length));
    std::memset(port.answer + length, 0, sizeof port.answer - static_cast<size_t>(length));
    port.answerLength = length;
}

int32_t receiveLinkFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool /*allowAbort*/,
                         LinkFrame& out) {
    // The console abort key needs a console; a library has none, so only
    // the idle callback can abort a wait.
    if (!port.readFunc) return ZR_E_NOT_OPEN;
    const bool binary = binaryFrames(port);
    const DecodeRules rules{port.sourceAddress, (port.flags & 1) != 0, port.sizeCheck != 0};
    const ZRIdleFunc idle = settings().idleFunc;
    FrameCollector collector;
    const uint32_t start = tickMs();
    for (;;) {
        uint8_t byte = 0;
        int32_t n = port.readFunc(handle, &byte, 1);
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
                std::memcpy(port.frame, collector.frame(), static_cast<size_t>(length));
                port.frameLength = length;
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
    port.answerLength = 0;
    port.answerCommand = 0;
    const uint32_t start = tickMs();
    LinkFrame frame;
    for (;;) {
        int32_t left = timeoutMs;
        if (timeoutMs != 0) {
            left = timeoutMs - static_cast<int32_t>(tickMs() - start);
            if (left <= 0) {
                ++port.rxTimeouts;
                return ZR_E_TIMEOUT;
            }
        }
        int32_t r = receiveLinkFrame(handle, port, left, allowAbort, frame);
        if (r == ZR_E_TIMEOUT) {
            ++port.rxTimeouts;
            return r;
        }
        if (r < 0) {
            ++port.rxErrors;
            return r;
        }
        if (frame.target != port.sourceAddress) continue;  // for another host
        storeAnswer(port, frame.source, frame.command, frame.data, frame.length);
        if (!(port.flags & 1) && frame.command != 'Q') {
            sleepMs(10);  // the device turns its line around first
            uint8_t ack[kFrameCapacity];
            int32_t n = binaryFrames(port)
                            ? encodeBinaryFrame(port.targetAddress, port.sourceAddress, 'Q',
                                                nullptr, 0, ack)
                            : encodeAsciiFrame(port.targetAddress, port.sourceAddress, 'Q', nullptr,
                                               0, ack);
            (void)writeBytes(handle, port, ack, n);
        }
        return 0;
    }
}

}  // namespace zr
