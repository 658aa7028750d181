// Process-wide settings of the library, shared by every handle, and the
// last error of functions that return a pointer or a value.
#pragma once

#include <cstdint>

#include "common/clock.h"
#include "zorlink32.h"

namespace zr {

struct Settings {
    int32_t apid = 7;
    int32_t coid = 1;
    int32_t vendorId = 0;
    int32_t companyIds[10] = {};
    int32_t applicationIds[5] = {};
    int32_t commRepeats = 3;
    ZRIdleFunc idleFunc = nullptr;
    int32_t lastError = 0;
    int32_t osFamily = -1;  // -1 until the first comm handle is created
};

Settings& settings();

inline void setLastError(int32_t code) {
    settings().lastError = code;
}

// The clock every wait of the library measures and sleeps on: the machine's,
// unless a test, benchmark or fuzzer of the library installed another (a
// common::ManualClock, so that pauses and time-outs cost no real time).
// Install before the first call into the library and restore with nullptr
// when done; the clock must outlive its use.
common::Clock& clock();
void installClock(common::Clock* clock);

// Milliseconds of the clock's steady time (wraps after 49 days, as the
// original's tick count does; compare differences only).
uint32_t tickMs();
// Sleeps the calling thread on the clock.
void sleepMs(int32_t ms);

// A device status byte as a result: 0x80 is success (0), 0xF3 is 100,
// anything else the byte as a signed 8-bit number.
inline int32_t statusResult(uint8_t status) {
    if (status == 0x80) return 0;
    if (status == 0xF3) return 100;
    return static_cast<int8_t>(status);
}

// A status byte where only 0x80 means success: anything else, 0xF3
// included, is the byte as a signed 8-bit number (a track write, the
// free-space reader switch).
inline int32_t strictStatusResult(uint8_t status) {
    return status == 0x80 ? 0 : static_cast<int8_t>(status);
}

}  // namespace zr
