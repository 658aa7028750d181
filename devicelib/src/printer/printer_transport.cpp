// Exported printer functions: moving tickets through the printer (feeding,
// ejecting, trays, head) and the settings that go with it.
#include "printer/printer_call.h"

using namespace zr;

namespace {
// Inclusive bounds, in seconds, of ZR_SetTicketTimeout.
constexpr int32_t kMinTicketTimeout = 1;
constexpr int32_t kMaxTicketTimeout = 20;
}  // namespace

extern "C" {

ZR_API int32_t ZR_GetTicket(int32_t handle, int32_t mode) {
    return printerCall(handle, &PrinterBackend::feedTicket, mode);
}

ZR_API int32_t ZR_ExitTicket(int32_t handle) {
    return printerCall(handle, &PrinterBackend::ejectTicket);
}

ZR_API int32_t ZR_ExitTicketEx(int32_t handle, int32_t n) {
    return printerCall(handle, &PrinterBackend::ejectTicketEx, n);
}

ZR_API int32_t ZR_ChooseTray(int32_t handle, int32_t tray, int32_t feed) {
    return printerCall(handle, [&](PrinterBackend& printer, ZRPort& port) {
        // Tray numbers start at 1. A tray below 1 returns ZR_OK without touching the stored index
        // or the printer.
        if (tray < 1) return ZR_OK;
        // Stored before the backend call: tray 3 keeps index 2, which a later USB feed turns into
        // tray code 9.
        port.printerSettings.trayIndex = tray - 1;
        return printer.chooseTray(tray, feed);
    });
}

ZR_API int32_t ZR_MoveTicket(int32_t handle, int32_t n) {
    return printerCall(handle, [&](PrinterBackend& printer, ZRPort&) {
        // A count below 1 succeeds without reaching the printer.
        return n < 1 ? ZR_OK : printer.moveTicket(n);
    });
}

ZR_API int32_t ZR_DropHead(int32_t handle) {
    return printerCall(handle, &PrinterBackend::dropHead);
}

ZR_API int32_t ZR_LiftHead(int32_t handle) {
    return printerCall(handle, &PrinterBackend::liftHead);
}

ZR_API int32_t ZR_EnableSpeedOptimizing(int32_t handle, int32_t on) {
    // The value passes to the backend as given.
    return printerCall(handle, &PrinterBackend::enableSpeedOptimizing, on);
}

ZR_API int32_t ZR_SetTicketTimeout(int32_t handle, int32_t seconds) {
    return printerCall(handle, [&](PrinterBackend& printer, ZRPort&) {
        // 0 or 21 is refused with ZR_E_PRINTER_VALUE before the backend is asked.
        if (seconds < kMinTicketTimeout || seconds > kMaxTicketTimeout) return ZR_E_PRINTER_VALUE;
        return printer.setTicketTimeout(seconds);
    });
}

}  // extern "C"
