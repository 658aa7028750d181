// Drawing on the ticket layer and printing it.
//
// Parallel printers take text commands ("T x y rot font a6 style 0 text",
// "B ...", "L ...", "I 0" ...), each after a readiness wait with "KE" and
// followed by the error status. USB printers take the command codes of
// usb_packets.h. OPOS printers print through the ZRO_ functions instead.
#include <cstring>

#include "printer/lpt_channel.h"
#include "printer/printer_call.h"
#include "printer/usb_packets.h"

using namespace zr;
namespace up = zr::usbprint;

namespace {

constexpr size_t kMaxText = 500;
constexpr size_t kMaxUsbBarcode = 50;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// Parallel command with the usual status, or a USB command; 0 elsewhere.
template <typename Usb>
int32_t drawCommand(int32_t handle, ZRPort& port, PrinterKind kind, const std::string& lptText,
                    Usb&& usb) {
    if (kind == PrinterKind::Parallel) return lpt::command(handle, port, lptText, lpt::kStatusWait);
    if (kind == PrinterKind::Usb) return usb();
    return 0;
}

int32_t usbVector(ZRPort& port, const up::Bytes& data) {
    return usbCommand(port, up::kVector, data, kUsbWait);
}

}  // namespace

extern "C" {

ZR_API int32_t ZR_ClearLayer(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(handle, port, kind, "F", [&] {
            const uint8_t data[5] = {0x0A, 2, 0, 0, 0};
            return usbCommand(port, up::kClearLayer, data, kUsbWait);
        });
    });
}

ZR_API int32_t ZR_DrawText(int32_t handle, int32_t x, int32_t y, int32_t rotation, int32_t font,
                           int32_t a6, int32_t style, const char* text) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel && kind != PrinterKind::Usb) return 0;
        if (std::strlen(orEmpty(text)) > kMaxText) return ZR_E_VALUE;
        const std::string command =
            lpt::format("T %i %i %i %i %i %i 0 %s", x, y, rotation, font, a6, style, orEmpty(text));
        return drawCommand(handle, port, kind, command, [&] {
            return usbCommand(port, up::kText, up::textData(x, y, rotation, font, style, text),
                              kUsbWait);
        });
    });
}

ZR_API int32_t ZR_DrawBarcode(int32_t handle, int32_t x, int32_t y, int32_t rotation,
                              int32_t height, const char* digits) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        const char* d = orEmpty(digits);
        const size_t length = std::strlen(d);
        if (kind == PrinterKind::Parallel) {
            if (length % 2 != 0) return ZR_E_BARCODE_ODD;
            if (std::strspn(d, "0123456789") != length) return ZR_E_BARCODE_CHAR;
            return lpt::command(handle, port,
                                lpt::format("B %i %i %i 0 0 0 %i 0 %s", x, y, rotation, height, d),
                                lpt::kStatusWait);
        }
        if (kind != PrinterKind::Usb) return 0;
        if (length > kMaxUsbBarcode) return ZR_E_VALUE;
        return usbCommand(port, up::kBarcode, up::barcodeData(x, y, rotation, height, d),
                          kUsbShortWait);
    });
}

ZR_API int32_t ZR_DrawPoint(int32_t handle, int32_t x, int32_t y) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(handle, port, kind, lpt::format("P %i %i 0", x, y),
                           [&] { return usbVector(port, up::lineData(x, y, x, y)); });
    });
}

ZR_API int32_t ZR_DrawLine(int32_t handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(handle, port, kind, lpt::format("L1 %i %i %i %i 0 ", x1, y1, x2, y2),
                           [&] { return usbVector(port, up::lineData(x1, y1, x2, y2)); });
    });
}

ZR_API int32_t ZR_DrawBar(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(handle, port, kind, lpt::format("L %i %i %i %i", x, y, width, height),
                           [&] { return usbVector(port, up::barData(x, y, width, height)); });
    });
}

ZR_API int32_t ZR_DrawRect(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t lineWidth) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(
            handle, port, kind, lpt::format("C %i %i %i %i %i 0", x, y, width, height, lineWidth),
            [&] { return usbVector(port, up::rectData(x, y, width, height, lineWidth)); });
    });
}

ZR_API int32_t ZR_DrawCircle(int32_t handle, int32_t x, int32_t y, int32_t radius) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return drawCommand(handle, port, kind, lpt::format("CI %i %i %i 0", x, y, radius),
                           [&] { return usbVector(port, up::circleData(x, y, radius)); });
    });
}

ZR_API int32_t ZR_DrawImage(int32_t handle, int32_t x, int32_t /*unused*/, int32_t width,
                            int32_t height, const void* pixels) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Usb) return 0;
        if (width < 1 || height < 1) return 0;
        if (!pixels) return ZR_E_UNEXPECTED;
        return up::forEachImagePacket(x, width, height, static_cast<const uint8_t*>(pixels),
                                      port.printerSettings.metamorphosis != 0,
                                      [&](std::span<const uint8_t> packet) {
                                          return usbCommand(port, up::kImage, packet, kUsbWait);
                                      });
    });
}

ZR_API int32_t ZR_PrintTicketVerify(int32_t handle, int32_t p1, int32_t p2, int32_t side,
                                    int32_t p4, int32_t p5, const char* text) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            return lpt::command(
                handle, port,
                lpt::format("IB %i %i %i %i %i %s", p1, p2, side, p4, p5, orEmpty(text)),
                lpt::kLongStatusWait);
        }
        if (kind != PrinterKind::Usb) return 0;
        const bool mm = port.printerSettings.metamorphosis != 0;
        // cachedPrintStrobeTime / cachedPrintEraseTime hold the MM strobe times.
        const up::Bytes data = up::printData(
            mm, side,
            mm ? port.printerSettings.strobes.mmPrint : port.printerSettings.strobes.print,
            port.printerSettings.strobes.mmErase);
        return usbCommand(port, up::kPrint, data, kUsbWait);
    });
}

ZR_API int32_t ZR_PrintTicket(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            return lpt::command(handle, port, port.printerSettings.metamorphosis ? "I 4" : "I 0",
                                lpt::kStatusWait);
        }
        if (kind != PrinterKind::Usb) return 0;
        return ZR_PrintTicketVerify(handle, 0, 0, 0, 0, 0, "");
    });
}

ZR_API int32_t ZR_PrintTicketEx(int32_t handle, int32_t n) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            return lpt::command(handle, port, lpt::format("I %i", n), lpt::kLongStatusWait);
        }
        if (port.connection.portNumber > kLastParallelPort) return ZR_PrintTicket(handle);
        return 0;
    });
}

ZR_API int32_t ZR_EraseTicket(int32_t handle, int32_t mode, int32_t from, int32_t to) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            const std::string command = from < to
                                            ? lpt::format("KC %i %i %i", mode ? 3 : 2, from, to)
                                            : lpt::format("KC %i", mode ? 1 : 0);
            return lpt::command(handle, port, command, lpt::kStatusWait);
        }
        if (kind != PrinterKind::Usb) return 0;
        int32_t r = usbprinter::getTicket(port, 0);
        if (r < 0) return r;
        r = ZR_ClearLayer(handle);
        if (r < 0) return r;
        return usbCommand(port, up::kPrint, up::eraseData(port.printerSettings.strobes.erase),
                          kUsbWait);
    });
}

ZR_API int32_t ZR_Rapport(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel ? lpt::command(handle, port, "!FF", lpt::kStatusWait)
                                             : 0;
    });
}

ZR_API int32_t ZR_PrintTestCard(int32_t handle, int32_t n) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel
                   ? lpt::command(handle, port, lpt::format("A %i", n), lpt::kLongStatusWait)
                   : 0;
    });
}

ZR_API int32_t ZR_HeadCleanCycle(int32_t handle, int32_t n) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            return lpt::command(handle, port, lpt::format("KW %i", n), /*statusMs=*/-1);
        }
        if (kind != PrinterKind::Usb) return 0;
        const int32_t r = usbprinter::getTicket(port, 0);
        if (r < 0) return r;
        const uint8_t data[3] = {0, 2, 3};
        return usbCommand(port, up::kTicket, data, kUsbLongWait);
    });
}

ZR_API int32_t ZR_ModifyContrast(int32_t handle, int32_t a, int32_t b) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel
                   ? lpt::command(handle, port, lpt::format("+$C %i %i", a - 1, b),
                                  lpt::kStatusWait)
                   : 0;
    });
}

ZR_API int32_t ZR_ModifyIntensity(int32_t handle, int32_t a, int32_t b) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel
                   ? lpt::command(handle, port, lpt::format("+$L %i %i", a - 1, b),
                                  lpt::kStatusWait)
                   : 0;
    });
}

}  // extern "C"
