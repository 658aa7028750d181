/*
 * Device routines shared by the card workflows, calling the device and ticket libraries through
 * the typed call macros, where an entry the loaded library lacks answers ZR_E_HANDLE.
 */
#include "cards/card_device.h"

#include "binding/library_calls.h"
#include "settings/station_settings.h"

namespace mirandol::cards {

int32_t FeedCard(const CardDevice& device, bool fromHopper) {
    const LibraryBinding& b = *device.binding;
    int32_t r = ZR_CALL(b, ZR_GetTicket, device.handle, fromHopper ? 1 : 0);
    // The position check has the last word: a feed that reported success still answers
    // ZR_E_NOT_IN_POSITION when the printer does not report 1.
    if (ZR_CALL(b, ZR_IsInPrintingPosition, device.handle) != 1) r = ZR_E_NOT_IN_POSITION;
    return r;
}

void SetReaderLed(const CardDevice& device, int32_t code, int32_t a, int32_t b, int32_t c) {
    if (device.type != gtReadomatV2i && device.type != gtReadomatGate) return;
    // At the external antenna the start signal (0, 1, 1, 0) goes out with code 100.
    if (device.feed == cfExternalAntenna) code += 100;
    ZR_CALL(*device.binding, ZR_SetLED, device.handle, code, a, b, c);
}

void SignalCardDone(const CardDevice& device, common::Clock& clock) {
    constexpr int64_t kSignalPauseMs = 300;
    if (device.type != gtReadomatV2i && device.type != gtReadomatGate) return;
    ZR_CALL(*device.binding, ZR_SetTone, device.handle, 1, 3, 3, 0);
    SetReaderLed(device, 15, 3, 3, 0);
    clock.Sleep(kSignalPauseMs);
}

bool InPrintingPosition(const CardDevice& device) {
    const LibraryBinding& b = *device.binding;
    // The second ask runs only when the first did not answer 1.
    return VX_CALL(b, VX_IsInPrintingPosition, device.handle) == 1 ||
           VX_CALL(b, VX_IsInPrintingPosition, device.handle) == 1;
}

}  // namespace mirandol::cards
