// Exported functions of the link protocol.
#include <cstring>

#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "link/link.h"
#include "printer/printer_backend.h"

using namespace zr;

namespace {

// One body serves the boolean switches: field is a pointer to a LinkState member, and any nonzero
// on sets it true.
int32_t setSwitch(int32_t handle, bool LinkState::*field, int32_t on) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.*field = on != 0;
        return ZR_OK;
    });
}

}  // namespace

ZR_EXPORT int32_t ZR_S(int32_t handle, char command, const void* data, uint32_t length,
                       int32_t waitForAck, char* text) {
    return withPort(handle, [&](ZRPort& p) {
        // A null data pointer sends a frame with no data, whatever length says.
        return sendWithRepeats(handle, p, static_cast<uint8_t>(command),
                               static_cast<const uint8_t*>(data), data ? length : 0,
                               waitForAck != 0, text);
    });
}

ZR_EXPORT int32_t ZR_R(int32_t handle, int32_t timeoutMs, int32_t allowAbort, void* buffer,
                       int32_t bufferSize) {
    return withPort(handle, [&](ZRPort& p) {
        LinkFrame frame;
        int32_t n = receiveLinkFrame(handle, p, timeoutMs, allowAbort != 0, frame);
        if (n < 0) {
            // A time-out counts in rxTimeouts and every other failure in rxErrors; nothing is
            // stored or acknowledged then.
            ++(n == ZR_E_TIMEOUT ? p.link.counters.rxTimeouts : p.link.counters.rxErrors);
            return n;
        }
        storeAnswer(p, frame.source, frame.command, frame.data, frame.length);
        if (acknowledges(p, frame.command)) sendAcknowledgement(handle, p);
        if (buffer && bufferSize > 0) {
            // Copies the raw frame bytes, leaving room for a terminating zero: bufferSize 10 and n
            // 20 copy 9 bytes and put 0 at index 9. The return stays n, so a caller finds
            // truncation by comparing it with bufferSize.
            int32_t copy = n < bufferSize - 1 ? n : bufferSize - 1;
            std::memcpy(buffer, p.link.frame, static_cast<size_t>(copy));
            static_cast<uint8_t*>(buffer)[copy] = 0;
        }
        return n;
    });
}

ZR_EXPORT int32_t ZR_SendCommand(int32_t handle, char command, const void* data, void* answer,
                                 int32_t length, int32_t answerSize) {
    return withPort(handle, [&](ZRPort& p) {
        if (length < 0 || (!data && length > 0)) return ZR_E_UNEXPECTED;
        // Without an answer buffer the limit is -1, so transaction() awaits no answer; with a
        // buffer it waits the answer time plus one second.
        int32_t limit = answer ? p.link.answerMs + 1000 : -1;
        int32_t r = transaction(handle, p, static_cast<uint8_t>(command),
                                static_cast<const uint8_t*>(data), length, limit, false);
        if (!answer) return r;
        // Device statuses ("F" answers) go to the caller in byte 0 with the
        // data; library errors and rejections are returned as they are.
        if (r < 0 && p.answer.command != 'F') return r;
        // Layout: byte 0 holds the result, then the answer data, so an answer of 5 data bytes
        // needs 6 bytes and returns 6. A device status returned as a signed byte turns back into
        // its original byte in out[0], e.g. -123 becomes 0x85.
        int32_t need = p.answer.length + 1;
        if (answerSize < need) return ZR_E_SHORT;
        auto* out = static_cast<uint8_t*>(answer);
        out[0] = static_cast<uint8_t>(r);
        std::memcpy(out + 1, p.answer.data, static_cast<size_t>(p.answer.length));
        return need;
    });
}

ZR_EXPORT int32_t ZR_Init(int32_t handle, uint16_t parameter) {
    return withPort(handle, [&](ZRPort& p) { return initDevice(handle, p, parameter); });
}

ZR_EXPORT int32_t ZR_GetRXByte(int32_t handle, int32_t index) {
    return withPort(handle, [&](ZRPort& p) {
        // Reads the last stored answer's data only; an index at or beyond its length gives
        // ZR_E_SHORT, not a zero byte.
        if (index < 0 || index >= p.answer.length) return ZR_E_SHORT;
        return static_cast<int32_t>(p.answer.data[index]);
    });
}

ZR_EXPORT int32_t ZR_GetRepeats(int32_t handle) {
    return withPort(handle, [](ZRPort& p) { return p.link.repeatCount; });
}

ZR_EXPORT int32_t ZR_SetTargetAddress(int32_t handle, uint8_t address) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.targetAddress = address;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetSourceAddress(int32_t handle, uint8_t address) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.sourceAddress = address;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_GetDeviceAddress(int32_t handle) {
    return withPort(handle, [&](ZRPort& p) {
        // The codec encodes 'N' with target 0. On success the result is p.link.targetAddress as it
        // stands after the exchange; on a time-out it is the source of the last stored answer.
        int32_t r = sendWithRepeats(handle, p, 'N', nullptr, 0, true, nullptr);
        if (r == 0) return static_cast<int32_t>(p.link.targetAddress);
        if (r == ZR_E_TIMEOUT) return p.answer.source;
        return r;
    });
}

ZR_EXPORT int32_t ZR_SetTimeout(int32_t handle, int32_t kind, int32_t milliseconds) {
    return withPort(handle, [&](ZRPort& p) {
        static constexpr int32_t kDefaults[] = {kDefaultAckTimeout, kDefaultAnswerTimeout,
                                                kDefaultDeleteTimeout, kDefaultLongTimeout};
        int32_t* slots[] = {&p.link.ackMs, &p.link.answerMs, &p.link.deleteMs, &p.link.longMs};
        // Kinds 1..4 select the acknowledgement, answer, deletion and long-command limits in that
        // order; a value below 1 restores that kind's default.
        if (kind < 1 || kind > 4) return ZR_E_UNEXPECTED;
        *slots[kind - 1] = milliseconds < 1 ? kDefaults[kind - 1] : milliseconds;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetReadTimeout(int32_t handle, int32_t milliseconds) {
    return withPort(handle, [&](ZRPort& p) {
        // Only negatives restore the default; 0 is stored as given.
        p.reader.directoryReuseMs = milliseconds < 0 ? kDefaultDirectoryReuse : milliseconds;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetFlags(int32_t handle, int32_t flags) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.flags = flags;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetBinaryMode(int32_t handle, int32_t on) {
    return setSwitch(handle, &LinkState::binaryFrames, on);
}

ZR_EXPORT int32_t ZR_SetBLL4(int32_t handle, int32_t on) {
    return setSwitch(handle, &LinkState::bll4, on);
}

ZR_EXPORT int32_t ZR_SetSioProtocol(int32_t handle, int32_t on) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.sioProtocol = on != 0;
        // Switching SIO on also forces BLL4 on; switching it off leaves BLL4 as it was.
        if (on) p.link.bll4 = true;
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetOpos(int32_t handle, int32_t on) {
    return withPort(handle, [&](ZRPort& p) {
        p.link.opos = on != 0;
        // Turning OPOS off leaves binary frames and BLL4 as they are; the printer backend is
        // chosen again in both cases.
        if (on) p.link.binaryFrames = p.link.bll4 = true;
        selectPrinter(p);  // a serial port's printer is an OPOS coder or none
        return ZR_OK;
    });
}

ZR_EXPORT int32_t ZR_SetSizeCheck(int32_t handle, int32_t on) {
    return setSwitch(handle, &LinkState::sizeCheck, on);
}

ZR_EXPORT int32_t ZR_GetRxTimeouts(int32_t handle) {
    return withPort(handle,
                    [](ZRPort& p) { return static_cast<int32_t>(p.link.counters.rxTimeouts); });
}
ZR_EXPORT int32_t ZR_GetRxErrors(int32_t handle) {
    return withPort(handle,
                    [](ZRPort& p) { return static_cast<int32_t>(p.link.counters.rxErrors); });
}
ZR_EXPORT int32_t ZR_GetTxTimeouts(int32_t handle) {
    return withPort(handle,
                    [](ZRPort& p) { return static_cast<int32_t>(p.link.counters.txTimeouts); });
}
ZR_EXPORT int32_t ZR_GetTxErrors(int32_t handle) {
    return withPort(handle,
                    [](ZRPort& p) { return static_cast<int32_t>(p.link.counters.txErrors); });
}

ZR_EXPORT int32_t ZR_ResetErrorCount(int32_t handle) {
    return withPort(handle, [](ZRPort& p) {
        // Clears all four counters in one chained assignment.
        p.link.counters.rxTimeouts = p.link.counters.rxErrors = p.link.counters.txTimeouts =
            p.link.counters.txErrors = 0;
        return ZR_OK;
    });
}
