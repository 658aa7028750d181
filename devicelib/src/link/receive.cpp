// Receiving link frames and awaiting answers.
#include <cstring>

#include "frame/settings.h"
#include "link/link.h"
#include "link/read_until.h"

namespace zr {

// Caps the data at 253 bytes and zeroes the rest of the 256-byte buffer, so no bytes of a longer
// earlier answer remain; a 300-byte call stores 253 bytes and 3 zeros.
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

// Reads until a frame that decodes and is not our own echo arrives. Its fields go to out, and its
// raw bytes (unescaped in the binary form) go to port.link.frame. Its length is returned, so a
// frame gives a positive result and a failure gives a negative code.
int32_t receiveLinkFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool /*allowAbort*/,
                         LinkFrame& out) {
    const bool binary = port.link.binary();
    const DecodeRules rules{port.link.sourceAddress, port.link.hasFlag(ZR_FLAG_NO_CHECK),
                            port.link.sizeCheck};
    FrameCollector collector;
    return readUntil(handle, port, timeoutMs, [&](uint8_t byte) -> std::optional<int32_t> {
        if (!collector.feed(byte)) return std::nullopt;
        int32_t length = collector.length();
        int32_t r;
        // A frame longer than 253 bytes cannot be decoded, so it is reported as that form's
        // checksum error.
        if (collector.overflowed()) {
            r = binary ? ZR_E_CHECKSUM : ZR_E_ASCII_CHECKSUM;
        } else if (binary) {
            // Decoding unescapes in place and shrinks length, so the copy below takes the
            // unescaped bytes.
            r = decodeBinaryFrame(collector.frame(), length, rules, out, &length);
        } else {
            r = decodeAsciiFrame(collector.frame(), length, rules, out);
        }
        if (r < 0) return r;
        if (r != 0) return std::nullopt;  // our own echo: go on reading
        std::memcpy(port.link.frame, collector.frame(), static_cast<size_t>(length));
        port.link.frameLength = length;
        return length;
    });
}

// An answer is acknowledged unless checks are off or it is an acknowledgement itself, so an
// acknowledgement never draws another one.
bool acknowledges(const ZRPort& port, uint8_t command) {
    return !port.link.hasFlag(ZR_FLAG_NO_CHECK) && command != 'Q';
}

void sendAcknowledgement(int32_t handle, ZRPort& port) {
    uint8_t ack[kFrameCapacity];
    const uint8_t target = port.link.targetAddress, source = port.link.sourceAddress;
    const int32_t n = port.link.binary() ? encodeBinaryFrame(target, source, 'Q', nullptr, 0, ack)
                                         : encodeAsciiFrame(target, source, 'Q', nullptr, 0, ack);
    (void)writeBytes(handle, port, ack, n);
}

// Clears the answer first, so any failure leaves letter 0 and length 0. The time left is worked
// out again on each pass because a frame for another host restarts the read: with 2000 ms and such
// a frame at 1500 ms, the next read gets 500 ms. A timeoutMs of 0 stays 0, which readUntil takes
// as no limit.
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
        // Frames for another host touch no counter, and the wait goes on within the same limit.
        if (frame.target != port.link.sourceAddress) continue;  // for another host
        storeAnswer(port, frame.source, frame.command, frame.data, frame.length);
        if (acknowledges(port, frame.command)) {
            sleepMs(10);  // the device turns its line around first
            sendAcknowledgement(handle, port);
        }
        return 0;
    }
}

}  // namespace zr
