// Printer settings of a comm handle that hold whatever printer it reaches:
// they are stored by the setters on every kind and used by the kinds that
// know them.
#pragma once

#include <cstdint>

namespace zr {

// Which strobe time a setting or query is about. Every kind takes 50..250;
// parallel and OPOS printers take erase and MM times up to 150 only.
enum class Strobe : uint8_t { Print, Erase, MMPrint, MMErase };
inline constexpr int32_t kStrobeMin = 50;
inline constexpr int32_t kStrobeMax = 250;
inline constexpr int32_t kEraseStrobeMax = 150;

// Strobe times as last set (0 = never set).
struct StrobeTimes {
    int32_t print = 0;
    int32_t erase = 0;
    int32_t mmPrint = 0;  // metamorphosis printing
    int32_t mmErase = 0;

    int32_t& of(Strobe which) {
        int32_t* times[] = {&print, &erase, &mmPrint, &mmErase};
        return *times[static_cast<int>(which)];
    }
};

struct PrinterSettings {
    int32_t trayIndex = 0;         // ZR_ChooseTray - 1
    int32_t targetPosition = 1;    // ZR_SetTargetPosition
    int32_t cutCommand = 0;        // ZR_SetCutCommand
    int32_t metamorphosis = 0;     // ZR_SetMetamorphosis
    bool speedOptimizing = false;  // ZR_EnableSpeedOptimizing
    StrobeTimes strobes;
};

}  // namespace zr
