#include "link/sio_exchange.h"

#include "frame/settings.h"
#include "link/link.h"

namespace zr {

int32_t receiveSioFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool /*allowAbort*/,
                        SioFrame& out) {
    if (!port.connection.readFunc) return ZR_E_NOT_OPEN;
    const ZRIdleFunc idle = settings().idleFunc;
    SioCollector collector;
    const uint32_t start = tickMs();
    for (;;) {
        uint8_t byte = 0;
        int32_t n = port.connection.readFunc(handle, &byte, 1);
        if (n < 0) return n;
        if (n > 0 && collector.feed(byte)) {
            int32_t r = decodeSioFrame(collector.frame(), collector.length(), out);
            if (r < 0) return r;
            port.link.targetAddress = out.source;
            if (out.hasCommand) {
                storeAnswer(port, out.source, out.command, out.data, out.length);
            } else {
                port.answer.source = out.source;
                port.answer.length = 0;
            }
            if (out.kind & 1) {
                uint8_t ack[6];
                (void)writeBytes(handle, port, ack, encodeSioAck(out.source, ack));
            }
            return 0;
        }
        int32_t elapsed = static_cast<int32_t>(tickMs() - start);
        if (timeoutMs != 0 && elapsed >= timeoutMs) return ZR_E_TIMEOUT;
        if (idle && idle(elapsed) == 0) return ZR_E_ABORTED;
    }
}

int32_t sioExchange(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                    int32_t length, int32_t answerTimeoutMs, bool allowAbort) {
    if (length > kMaxSioData) return ZR_E_TOO_LONG;
    uint8_t frame[kSioCapacity];
    int32_t w = writeBytes(handle, port, frame, encodeSioCommand(command, data, length, frame));
    if (w != 0) return w;
    port.answer.command = 0;
    port.answer.length = 0;
    SioFrame in;
    int32_t r = receiveSioFrame(handle, port, port.link.ackMs, allowAbort, in);
    if (r < 0) return r;
    // A device that answers at once without acknowledging first has given
    // the answer already.
    if (in.hasCommand || answerTimeoutMs < 0) return 0;
    return receiveSioFrame(handle, port, answerTimeoutMs, allowAbort, in);
}

}  // namespace zr
