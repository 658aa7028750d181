// The link engine: receiving frames, awaiting answers, sending with
// acknowledgement and repeats, and the transaction every device command
// runs through. Reader, printer and carrier commands call these with the
// port's time limits (port.link.answerMs for ordinary answers, deleteMs for
// directory deletion, longMs for long commands).
//
// After a transaction the answer is in port.answer: command (letter),
// source, data[0 .. length) (the rest zeroed).
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "link/link_codec.h"

namespace zr {

// Receives one link frame (timeoutMs 0: no limit); our own echoes are
// skipped. Its raw bytes (binary: unescaped) go to port.frame. The raw
// length, or -12, -11, -18, -19, a read error.
int32_t receiveLinkFrame(int32_t handle, ZRPort& port, int32_t timeoutMs, bool allowAbort,
                         LinkFrame& out);

// Waits for a frame addressed to us, stores it as the answer and
// acknowledges it (unless flags bit 0 or it is an acknowledgement). 0 or a
// negative code; counts RX timeouts and errors.
int32_t awaitAnswer(int32_t handle, ZRPort& port, int32_t timeoutMs, bool allowAbort);

// Whether a received frame gets a "Q": not with ZR_FLAG_NO_CHECK, and not
// for an acknowledgement itself.
bool acknowledges(const ZRPort& port, uint8_t command);
// Sends the "Q" acknowledgement frame (not waiting for anything).
void sendAcknowledgement(int32_t handle, ZRPort& port);

// ZR_S: one frame with acknowledgement and repeats. 0, -10, -12, -19, a
// write error.
int32_t sendWithRepeats(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                        uint32_t length, bool waitForAck, char* text);

// One command and its answer (answerTimeoutMs < 0: no answer awaited).
// 0 for "F" with status 0x80, 100 for status 0xF3, the answer letter for
// other answers, or a negative code (-14 when no answer came in time,
// -20 for "R", a device status as a signed byte).
int32_t transaction(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                    int32_t length, int32_t answerTimeoutMs, bool allowAbort);
// The same, re-initialising the device (ZR_Init) when no answer came,
// at most twice until the next good answer.
int32_t transactionWithRecovery(int32_t handle, ZRPort& port, uint8_t command, const uint8_t* data,
                                int32_t length, int32_t answerTimeoutMs, bool allowAbort);

// ZR_Init.
int32_t initDevice(int32_t handle, ZRPort& port, uint16_t parameter);

// Writes an encoded frame through the port's write function: 0, -2, -7.
int32_t writeBytes(int32_t handle, ZRPort& port, const uint8_t* bytes, int32_t length);

// Stores a received frame as the port's answer.
void storeAnswer(ZRPort& port, uint8_t source, uint8_t command, const uint8_t* data,
                 int32_t length);

}  // namespace zr
