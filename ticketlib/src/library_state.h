// The library-wide state: one instance per process, serving one caller
// thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/clock.h"

class CPrinterDriver;
class CTickObject;

namespace vendrix {

constexpr int32_t kSlots = 16;
constexpr int32_t kFirstImageHandle = 16;
constexpr int32_t kDialogTexts = 10;
constexpr std::size_t kMaxDialogText = 512;

struct LibraryState {
    std::array<std::unique_ptr<CPrinterDriver>, kSlots> devices;
    std::array<std::unique_ptr<CTickObject>, kSlots> tickets;

    // Linux has no Windows 9x platform; kept for the port time-out rules.
    bool windows9x = false;

    // Ticket being produced (placeholders read from it), and the device and
    // action of the carrier operation in progress (read by the idle callback).
    CTickObject* currentTicket = nullptr;
    CPrinterDriver* currentDevice = nullptr;
    int32_t currentAction = 0;
    // The idle callback that opening a device installed in Zorlink32 is
    // still there (no VX_SetIdleFunc since).
    bool ownIdleCallback = false;

    std::array<std::string, kDialogTexts> dialogTexts;

    // Where "now" (variable 20000) and the progress windows take their time
    // from: the machine's clock, or a common::ManualClock that the
    // library's own tests install. Never null.
    common::Clock* clock = &common::SystemClock();

    // Result buffers the library hands out pointers into; the next call of
    // the same kind overwrites them.
    char textForm[256] = {};
    char serialText[28] = {};
    char line[4000] = {};
};

LibraryState& State();

}  // namespace vendrix
