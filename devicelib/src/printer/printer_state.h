// Printer settings of a comm handle that hold whatever printer it reaches:
// they are stored by the setters on every kind and used by the kinds that
// know them.
#pragma once

#include <cstdint>

namespace zr {

inline constexpr int kPrinterErrorTextSize = 64;

// Strobe times as last set (0 = never set).
struct StrobeTimes {
    int32_t print = 0;
    int32_t erase = 0;
    int32_t mmPrint = 0;  // metamorphosis printing
    int32_t mmErase = 0;
};

struct PrinterSettings {
    int32_t trayIndex = 0;         // ZR_ChooseTray - 1
    int32_t targetPosition = 1;    // ZR_SetTargetPosition
    int32_t cutCommand = 0;        // ZR_SetCutCommand
    int32_t metamorphosis = 0;     // ZR_SetMetamorphosis
    bool speedOptimizing = false;  // ZR_EnableSpeedOptimizing
    StrobeTimes strobes;

    int32_t readerSwitched = 0;  // LPT coder switched to its reader
    char errorText[kPrinterErrorTextSize] = {};
};

}  // namespace zr
