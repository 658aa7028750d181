// What the link keeps per comm handle: addresses, frame forms, time
// limits, counters, the raw frame being received and the last answer.
#pragma once

#include <cstdint>

#include "zorlink32.h"

namespace zr {

// Default time limits of a port, in milliseconds.
inline constexpr int32_t kDefaultAckTimeout = 1400;
inline constexpr int32_t kDefaultAnswerTimeout = 2000;
inline constexpr int32_t kDefaultDeleteTimeout = 2000;
inline constexpr int32_t kDefaultLongTimeout = 10000;

inline constexpr int kAnswerBufferSize = 256;
inline constexpr int kMaxAnswerData = 253;

struct LinkCounters {
    uint32_t rxTimeouts = 0, rxErrors = 0, txTimeouts = 0, txErrors = 0;
};

struct LinkState {
    uint8_t targetAddress = 1;
    uint8_t sourceAddress = 0;
    uint8_t abortKey = 27;  // console abort key; a library has no console

    // Frame forms and switches (ZR_SetBinaryMode, ZR_SetBLL4, ...).
    bool binaryFrames = false;  // binary link frames
    bool bll4 = false;          // one send per command, extended forms
    bool sioProtocol = false;   // SIO frames
    bool opos = false;          // OPOS device behind a serial port
    bool sizeCheck = false;     // length byte in "A" answers
    int32_t flags = 0;          // ZR_SetFlags: ZR_FLAG_* bits

    // Time limits (ZR_SetTimeout kinds ZR_TIMEOUT_*), in milliseconds.
    int32_t ackMs = kDefaultAckTimeout;        // acknowledgement of each send
    int32_t answerMs = kDefaultAnswerTimeout;  // answer of ordinary commands
    int32_t deleteMs = kDefaultDeleteTimeout;  // answer of directory deletion
    int32_t longMs = kDefaultLongTimeout;      // answer of long commands

    int32_t repeatCount = 0;  // repeats of the last send
    int32_t reinitCount = 0;  // automatic re-initialisations since the last answer
    LinkCounters counters;

    // Raw frame being received (link, SIO) before it is decoded.
    uint8_t frame[kAnswerBufferSize] = {};
    int32_t frameLength = 0;

    bool hasFlag(int32_t flag) const { return (flags & flag) != 0; }
    // Binary frames are the OPOS form as well.
    bool binary() const { return binaryFrames || opos; }
};

// The last answer: its letter, the device that sent it and its data (the
// rest of the buffer zeroed).
struct LinkAnswer {
    uint8_t command = 0;
    int32_t source = 0;
    uint8_t data[kAnswerBufferSize] = {};
    int32_t length = 0;
};

}  // namespace zr
