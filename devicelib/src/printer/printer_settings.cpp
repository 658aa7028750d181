// Exported printer functions: settings and queries.
//
// Strobe times are checked and kept in the port whatever the printer: USB
// and OPOS printers answer the getters from them, USB printers send them
// with every print.
#include "printer/printer_call.h"

using namespace zr;

namespace {

// The value is checked against 50..250 for all four strobes; out-of-range values return
// ZR_E_PRINTER_VALUE and change nothing.
int32_t setStrobe(int32_t handle, int32_t value, Strobe which) {
    return printerCall(handle, [&](PrinterBackend& printer, ZRPort& port) {
        if (value < kStrobeMin || value > kStrobeMax) return ZR_E_PRINTER_VALUE;
        // Stored before the backend call, so the value is kept whatever that call returns.
        port.printerSettings.strobes.of(which) = value;
        return printer.setStrobe(which, value);
    });
}

// Writes one field picked by a pointer to member, without reaching the printer backend. Only an
// unknown handle fails, with ZR_E_HANDLE, and the value is stored unchecked.
int32_t setStored(int32_t handle, int32_t PrinterSettings::*field, int32_t value) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    port->printerSettings.*field = value;
    return ZR_OK;
}

}  // namespace

extern "C" {

// The four setters differ only in the slot: ZR_SetEraseStrobeTime(h, 120) stores 120 in the erase
// time, while 40 or 251 is refused.
ZR_API int32_t ZR_SetStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::Print);
}
ZR_API int32_t ZR_SetEraseStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::Erase);
}
ZR_API int32_t ZR_SetMMPrintStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::MMPrint);
}
ZR_API int32_t ZR_SetMMEraseStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::MMErase);
}

// The backend answers. For USB printers this is the stored value, 0 if never set.
ZR_API int32_t ZR_GetStrobeTime(int32_t handle) {
    return printerCall(handle, &PrinterBackend::strobe, Strobe::Print);
}
ZR_API int32_t ZR_GetEraseStrobeTime(int32_t handle) {
    return printerCall(handle, &PrinterBackend::strobe, Strobe::Erase);
}
ZR_API int32_t ZR_GetMMPrintStrobeTime(int32_t handle) {
    return printerCall(handle, &PrinterBackend::strobe, Strobe::MMPrint);
}
ZR_API int32_t ZR_GetMMEraseStrobeTime(int32_t handle) {
    return printerCall(handle, &PrinterBackend::strobe, Strobe::MMErase);
}

// The value goes to the backend unchecked.
ZR_API int32_t ZR_SetPreheating(int32_t handle, int32_t value) {
    return printerCall(handle, &PrinterBackend::setPreheating, value);
}
ZR_API int32_t ZR_SetPreheatingTimeout(int32_t handle, int32_t value) {
    return printerCall(handle, &PrinterBackend::setPreheating, value);
}

ZR_API int32_t ZR_ReadHeadResistance(int32_t handle) {
    return printerCall(handle, &PrinterBackend::headResistance);
}
ZR_API int32_t ZR_GetPreheatingTimeout(int32_t handle) {
    return printerCall(handle, &PrinterBackend::preheatingTimeout);
}
ZR_API int32_t ZR_GetHeadTemperature(int32_t handle) {
    return printerCall(handle, &PrinterBackend::headTemperature);
}
ZR_API int32_t ZR_GetNumOfTrays(int32_t handle) {
    return printerCall(handle, &PrinterBackend::trayCount);
}
// The buffer and count reach the backend as given, with no check here.
ZR_API int32_t ZR_ReadHeadResistances(int32_t handle, int32_t* values, int32_t count) {
    return printerCall(handle, &PrinterBackend::headResistances, values, count);
}
ZR_API int32_t ZR_GetTicketPosition(int32_t handle) {
    return printerCall(handle, &PrinterBackend::ticketPosition);
}
ZR_API int32_t ZR_IsInPrintingPosition(int32_t handle) {
    return printerCall(handle, &PrinterBackend::inPrintingPosition);
}
ZR_API int32_t ZR_GetPrinterProperty(int32_t handle) {
    return printerCall(handle, &PrinterBackend::printerProperty);
}
ZR_API int32_t ZR_IsBarcodescanner(int32_t handle) {
    return printerCall(handle, &PrinterBackend::isBarcodeScanner);
}
ZR_API int32_t ZR_IsMemoryExtension(int32_t handle) {
    return printerCall(handle, &PrinterBackend::hasMemoryExtension);
}
// Buffer checks are left to the backend: USB printers need at least 20 bytes.
ZR_API int32_t ZR_PollPrinterVersion(int32_t handle, char* buffer, int32_t size, int32_t which) {
    return printerCall(handle, &PrinterBackend::pollVersion, buffer, size, which);
}
// a..d pass through unchanged; USB printers ignore them.
ZR_API int32_t ZR_ReadBarcode(int32_t handle, int32_t a, int32_t b, int32_t c, int32_t d,
                              char* buffer, int32_t size) {
    return printerCall(handle, &PrinterBackend::readBarcode, a, b, c, d, buffer, size);
}

// These three only store: a later print or feed reads them. A nonzero metamorphosis makes USB
// printers use the MM print time and send blank image slices.
ZR_API int32_t ZR_SetMetamorphosis(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::metamorphosis, value);
}
ZR_API int32_t ZR_SetTargetPosition(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::targetPosition, value);
}
ZR_API int32_t ZR_SetCutCommand(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::cutCommand, value);
}

}  // extern "C"
