// Sending a frame with acknowledgement and repeats.
#include <algorithm>

#include "frame/settings.h"
#include "link/link.h"
#include "printer/printer_backend.h"

namespace zr {

// Any non-zero result of the write callback becomes ZR_E_WRITE; a port without one gives
// ZR_E_NOT_OPEN.
int32_t writeBytes(int32_t handle, ZRPort& port, const uint8_t* bytes, int32_t length) {
    if (!port.connection.writeFunc) return ZR_E_NOT_OPEN;
    return port.connection.writeFunc(handle, bytes, length) == 0 ? 0 : ZR_E_WRITE;
}

// Encodes the frame once and writes it up to `sends` times, waiting ackMs after each write for an
// acknowledgement; repeatCount counts the sends that went unacknowledged.
int32_t sendWithRepeats(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                        uint32_t length, bool waitForAck, char* text) {
    port.printer->beforeLinkFrame();  // an LPT coder hands its channel to its reader
    if (length > static_cast<uint32_t>(kMaxFrameData)) return ZR_E_TOO_LONG;
    uint8_t frame[kFrameCapacity];
    const bool binary = port.link.binary();
    const int32_t n = binary ? encodeBinaryFrame(port.link.targetAddress, port.link.sourceAddress,
                                                 command, data, static_cast<int32_t>(length), frame)
                             : encodeAsciiFrame(port.link.targetAddress, port.link.sourceAddress,
                                                command, data, static_cast<int32_t>(length), frame);
    port.link.repeatCount = 0;
    if (text) frameText(frame, n, binary, text);

    // BLL4 sends once. Otherwise commRepeats sets the count, at least one: 0 or 1 gives one send,
    // 3 gives three.
    const int32_t sends = port.link.bll4 ? 1 : std::max(1, settings().commRepeats);
    for (int32_t i = 0; i < sends; ++i) {
        int32_t w = writeBytes(handle, port, frame, n);
        if (w != 0) return w;
        // Without a wait, the first write is the whole send.
        if (!waitForAck) return 0;
        int32_t r = awaitAnswer(handle, port, port.link.ackMs, false);
        if (r == 0) {
            // Any answer to 'N' counts, and the device that sent it becomes the target of later
            // frames.
            if (command == 'N') {
                port.link.targetAddress = static_cast<uint8_t>(port.answer.source);
                return 0;
            }
            if (port.answer.command == 'Q') return 0;
            // A negative acknowledgement ends the send after a 100 ms pause, and the frame is not
            // written again.
            if (port.answer.command == 'q') {
                ++port.link.repeatCount;
                ++port.link.counters.txErrors;
                sleepMs(100);
                return ZR_E_CHECKSUM;
            }
            // A status answer of 0x80 also counts as an acknowledgement.
            if (port.answer.command == 'F' && port.answer.length > 0 && port.answer.data[0] == 0x80)
                return 0;
        } else if (r != ZR_E_TIMEOUT) {
            ++port.link.counters.txErrors;
            return r;
        }
        ++port.link.repeatCount;  // no answer, or an answer that is no acknowledgement
    }
    ++port.link.counters.txTimeouts;
    return ZR_E_TIMEOUT;
}

}  // namespace zr
