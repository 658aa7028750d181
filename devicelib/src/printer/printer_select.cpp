// The one place that tells the printer kinds apart (see printer_backend.h).
#include <memory>

#include "printer/opos_printer.h"
#include "printer/parallel_printer.h"
#include "printer/usb_printer.h"

namespace zr {

namespace {

PrinterKind kindOf(const ZRPort& port) {
    const PortConnection& c = port.connection;
    if (c.usbWriteHandle != 0 || c.usb) return PrinterKind::Usb;
    if (c.portNumber >= kFirstParallelPort && c.portNumber <= kLastParallelPort)
        return PrinterKind::Parallel;
    // The port number is compared as a signed number, so TCP addresses with
    // the top bit set count as serial ports, as they always have.
    if (c.portNumber < kFirstParallelPort)
        return port.link.opos ? PrinterKind::Opos : PrinterKind::ReaderOnly;
    return PrinterKind::Other;
}

std::unique_ptr<PrinterBackend> backendFor(ZRPort& port, PrinterKind kind) {
    switch (kind) {
        case PrinterKind::Usb:
            return std::make_unique<UsbPrinter>(port);
        case PrinterKind::Parallel:
            return std::make_unique<ParallelPrinter>(port);
        case PrinterKind::Opos:
            return std::make_unique<OposPrinter>(port);
        case PrinterKind::ReaderOnly:
            return std::make_unique<NoPrinter>(port, /*readerOnly=*/true);
        case PrinterKind::Other:
            break;
    }
    return std::make_unique<NoPrinter>(port);
}

}  // namespace

void selectPrinter(ZRPort& port) {
    const PrinterKind kind = kindOf(port);
    if (port.printer && port.printer->kind() == kind) return;
    port.printer = backendFor(port, kind);
}

}  // namespace zr
