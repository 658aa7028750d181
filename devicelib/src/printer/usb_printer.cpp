// Ticket position and feeding on USB printers.
//
//   0x1D               ask the position; answer 0x1E, byte 1 nonzero when a
//                      ticket stands in the printing position
//   0x17 tray 10 opt   feed a ticket: tray 2 = manual slot, 7.. = trays
#include "printer/printer_call.h"
#include "printer/usb_packets.h"

#include "frame/settings.h"

namespace zr::usbprinter {

namespace {
constexpr int32_t kFeedRetryPause = 500;
constexpr int32_t kCardJam = ZR_E_DEVICE(4);

uint8_t trayCode(const ZRPort& port, int32_t mode) {
    if (mode == 0) return 2;
    return static_cast<uint8_t>(port.printerSettings.trayIndex <= 2
                                    ? port.printerSettings.trayIndex + 7
                                    : port.printerSettings.trayIndex + 8);
}
}  // namespace

int32_t inPrintingPosition(ZRPort& port) {
    port.answer.command = 0;
    port.answer.length = 0;
    const int32_t r = usbExchange(port, usbprint::kPosition, nullptr, 0, kUsbShortWait);
    if (r < 0) return r;
    if (port.answer.command != usbprint::kPositionAnswer) return ZR_E_UNEXPECTED;
    return port.answer.data[1] != 0 ? 1 : 0;
}

int32_t getTicket(ZRPort& port, int32_t mode) {
    if (inPrintingPosition(port) == 1) return 0;
    const uint8_t data[3] = {trayCode(port, mode), 10,
                             static_cast<uint8_t>(port.printerSettings.speedOptimizing ? 4 : 0)};
    int32_t r = usbCommand(port, usbprint::kTicket, data, kUsbWait);
    if (r == kCardJam) {
        sleepMs(kFeedRetryPause);
        r = usbCommand(port, usbprint::kTicket, data, kUsbWait);
    }
    return r;
}

}  // namespace zr::usbprinter
