#include "link/sio_exchange.h"

#include "frame/settings.h"
#include "link/link.h"
#include "link/read_until.h"

namespace zr {

int32_t receiveSioFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool /*allowAbort*/,
                        SioFrame& out) {
    SioCollector collector;
    return readUntil(handle, port, timeoutMs, [&](uint8_t byte) -> std::optional<int32_t> {
        if (!collector.feed(byte)) return std::nullopt;
        const int32_t r = decodeSioFrame(collector.frame(), collector.length(), out);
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
        return ZR_OK;
    });
}

namespace {

constexpr int kDropPasses = 3;
constexpr int32_t kDropPauseMs = 100;
constexpr int kMaxReadsPerPass = 64;
// Acknowledgements taken in place of an answer before the wait gives up.
constexpr int kMaxLooseAcknowledgements = 3;

// After the device's acknowledgement its line turns around: what comes
// meanwhile is dropped, three times with a pause after each.
void dropAfterAcknowledgement(int32_t handle, ZRPort& port) {
    const ZRReadFunc read = port.connection.readFunc;
    for (int pass = 0; pass < kDropPasses; ++pass) {
        uint8_t scratch[256];
        for (int i = 0; read && i < kMaxReadsPerPass && read(handle, scratch, sizeof scratch) > 0; ++i) {
        }
        sleepMs(kDropPauseMs);
    }
}

}  // namespace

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
    dropAfterAcknowledgement(handle, port);
    // Another acknowledgement is no answer: only a frame with a letter is.
    for (int loose = 0; loose < kMaxLooseAcknowledgements; ++loose) {
        r = receiveSioFrame(handle, port, answerTimeoutMs, allowAbort, in);
        if (r < 0 || in.hasCommand) return r;
    }
    return ZR_E_TIMEOUT;
}

}  // namespace zr
