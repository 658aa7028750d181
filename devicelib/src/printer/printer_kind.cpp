#include "printer/printer_kind.h"

namespace zr {

PrinterKind printerKind(const ZRPort& port) {
    if (port.connection.usbWriteHandle != 0 || port.connection.usb) return PrinterKind::Usb;
    if (isParallelPort(port.connection.portNumber)) return PrinterKind::Parallel;
    // The port number is compared as a signed number, so TCP addresses with
    // the top bit set count as serial ports, as they always have.
    if (port.connection.portNumber < kFirstParallelPort) {
        return port.link.opos ? PrinterKind::Opos : PrinterKind::ReaderOnly;
    }
    return PrinterKind::Other;
}

}  // namespace zr
