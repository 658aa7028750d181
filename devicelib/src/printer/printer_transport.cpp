// Moving tickets through the printer: feeding, ejecting, trays, head.
//
//   parallel: "MI"/"KZ" feed, "ME [n]" eject, "KR tray feed", "MM n 1",
//             "!M"/"!D" head, "KO on" speed optimizing, "KN s" time-out
//   USB:      0x17 feed (tray code, 10, 4|0), 0x18 eject (n%100, n/100)
#include "printer/lpt_channel.h"
#include "printer/printer_call.h"
#include "printer/usb_packets.h"

using namespace zr;
namespace up = zr::usbprint;

namespace {
constexpr int32_t kManualFeedStatusWait = 21000;
constexpr int32_t kTrayStatusTries = 8;

int32_t parallelOnly(int32_t handle, const char* command) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel ? lpt::command(handle, port, command, lpt::kStatusWait)
                                             : 0;
    });
}
}  // namespace

extern "C" {

ZR_API int32_t ZR_GetTicket(int32_t handle, int32_t mode) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            const int32_t statusMs = port.printerSettings.speedOptimizing ? -1
                                     : mode == 0                          ? kManualFeedStatusWait
                                                                          : lpt::kStatusWait;
            return lpt::command(handle, port, mode ? "MI" : "KZ", statusMs);
        }
        if (kind == PrinterKind::Usb) return usbprinter::getTicket(port, mode);
        return 0;
    });
}

ZR_API int32_t ZR_ExitTicket(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel)
            return lpt::command(handle, port, "ME", lpt::kStatusWait);
        if (kind != PrinterKind::Usb) return 0;
        if (port.printerSettings.speedOptimizing) {
            const uint8_t data[2] = {1, 0};
            return usbCommand(port, up::kEject, data, kUsbLongWait);
        }
        const uint8_t data[3] = {0, 2, 0};
        return usbCommand(port, up::kTicket, data, kUsbLongWait);
    });
}

ZR_API int32_t ZR_ExitTicketEx(int32_t handle, int32_t n) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            return lpt::command(handle, port, lpt::format("ME %i", n), lpt::kStatusWait);
        }
        if (kind != PrinterKind::Usb) return 0;
        const int32_t v = n == 0 ? 1 : n;
        const uint8_t data[2] = {static_cast<uint8_t>(v % 100), static_cast<uint8_t>(v / 100)};
        return usbCommand(port, up::kEject, data, kUsbLongWait);
    });
}

ZR_API int32_t ZR_ChooseTray(int32_t handle, int32_t tray, int32_t feed) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (tray < 1) return 0;
        port.printerSettings.trayIndex = tray - 1;
        if (kind == PrinterKind::Parallel) {
            int32_t r = lpt::command(handle, port, lpt::format("KR %i %i", tray, feed), -1);
            if (r < 0) return r;
            for (int i = 0; i < kTrayStatusTries; ++i) {
                r = lpt::errorStatus(handle, port, lpt::kStatusWait);
                if (r != ZR_E_PRINTER_READY) break;
            }
            return r;
        }
        if (kind == PrinterKind::Usb && feed) return ZR_GetTicket(handle, 1);
        return 0;
    });
}

ZR_API int32_t ZR_MoveTicket(int32_t handle, int32_t n) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (n < 1 || kind != PrinterKind::Parallel) return 0;
        return lpt::command(handle, port, lpt::format("MM %i 1", n), lpt::kStatusWait);
    });
}

ZR_API int32_t ZR_DropHead(int32_t handle) {
    return parallelOnly(handle, "!M");
}

ZR_API int32_t ZR_LiftHead(int32_t handle) {
    return parallelOnly(handle, "!D");
}

ZR_API int32_t ZR_EnableSpeedOptimizing(int32_t handle, int32_t on) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) {
            port.printerSettings.speedOptimizing = on != 0;
            return 0;
        }
        std::string answer;
        const int32_t r = lpt::query(handle, port, lpt::format("KO %i", on), answer);
        if (r < 0) return r;
        port.printerSettings.speedOptimizing = on != 0;
        return lpt::errorStatus(handle, port, lpt::kStatusWait);
    });
}

ZR_API int32_t ZR_SetTicketTimeout(int32_t handle, int32_t seconds) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (seconds < 1 || seconds > 20) return ZR_E_PRINTER_VALUE;
        if (kind != PrinterKind::Parallel) return 0;
        return lpt::command(handle, port, lpt::format("KN %i", seconds), lpt::kStatusWait);
    });
}

}  // extern "C"
