// Exported printer functions: drawing on the ticket layer and printing it.
// OPOS printers print through the ZRO_ functions instead (opos.cpp).
#include "printer/printer_call.h"

using namespace zr;

extern "C" {

// Each export passes the handle and a PrinterBackend member to printerCall. That returns
// ZR_E_HANDLE for an unknown handle and 0 without sending for a reader-only handle; otherwise it
// returns the backend's result.
ZR_API int32_t ZR_ClearLayer(int32_t handle) {
    return printerCall(handle, &PrinterBackend::clearLayer);
}

ZR_API int32_t ZR_DrawText(int32_t handle, int32_t x, int32_t y, int32_t rotation, int32_t font,
                           int32_t a6, int32_t style, const char* text) {
    // The arguments go to the backend unchanged. A parallel printer rejects text that is too long
    // with ZR_E_VALUE before sending anything.
    return printerCall(handle, &PrinterBackend::drawText, x, y, rotation, font, a6, style, text);
}

ZR_API int32_t ZR_DrawBarcode(int32_t handle, int32_t x, int32_t y, int32_t rotation,
                              int32_t height, const char* digits) {
    // The digits are checked by the backend; on a parallel printer a failed check sends nothing.
    return printerCall(handle, &PrinterBackend::drawBarcode, x, y, rotation, height, digits);
}

ZR_API int32_t ZR_DrawPoint(int32_t handle, int32_t x, int32_t y) {
    return printerCall(handle, &PrinterBackend::drawPoint, x, y);
}

ZR_API int32_t ZR_DrawLine(int32_t handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return printerCall(handle, &PrinterBackend::drawLine, x1, y1, x2, y2);
}

ZR_API int32_t ZR_DrawBar(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height) {
    return printerCall(handle, &PrinterBackend::drawBar, x, y, width, height);
}

ZR_API int32_t ZR_DrawRect(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t lineWidth) {
    return printerCall(handle, &PrinterBackend::drawRect, x, y, width, height, lineWidth);
}

ZR_API int32_t ZR_DrawCircle(int32_t handle, int32_t x, int32_t y, int32_t radius) {
    return printerCall(handle, &PrinterBackend::drawCircle, x, y, radius);
}

ZR_API int32_t ZR_DrawImage(int32_t handle, int32_t x, int32_t /*unused*/, int32_t width,
                            int32_t height, const void* pixels) {
    // The third parameter is dropped: drawImage gets x, width, height and the pixels viewed as
    // bytes.
    return printerCall(handle, &PrinterBackend::drawImage, x, width, height,
                       static_cast<const uint8_t*>(pixels));
}

ZR_API int32_t ZR_PrintTicketVerify(int32_t handle, int32_t p1, int32_t p2, int32_t side,
                                    int32_t p4, int32_t p5, const char* text) {
    // A parallel printer waits the long status time after this command.
    return printerCall(handle, &PrinterBackend::printTicketVerify, p1, p2, side, p4, p5, text);
}

ZR_API int32_t ZR_PrintTicket(int32_t handle) {
    // A parallel printer sends "I 4" or "I 0" depending on the metamorphosis setting, while
    // ZR_PrintTicketEx sends n as given.
    return printerCall(handle, &PrinterBackend::printTicket);
}

ZR_API int32_t ZR_PrintTicketEx(int32_t handle, int32_t n) {
    return printerCall(handle, &PrinterBackend::printTicketEx, n);
}

ZR_API int32_t ZR_EraseTicket(int32_t handle, int32_t mode, int32_t from, int32_t to) {
    // A parallel printer sends the bounds only when from < to.
    return printerCall(handle, &PrinterBackend::eraseTicket, mode, from, to);
}

ZR_API int32_t ZR_Rapport(int32_t handle) {
    return printerCall(handle, &PrinterBackend::rapport);
}

ZR_API int32_t ZR_PrintTestCard(int32_t handle, int32_t n) {
    return printerCall(handle, &PrinterBackend::printTestCard, n);
}

ZR_API int32_t ZR_HeadCleanCycle(int32_t handle, int32_t n) {
    // A parallel printer awaits no status after the clean-cycle command.
    return printerCall(handle, &PrinterBackend::headCleanCycle, n);
}

ZR_API int32_t ZR_ModifyContrast(int32_t handle, int32_t a, int32_t b) {
    // A parallel printer sends a - 1 and b, so a = 1 goes out as 0. ZR_ModifyIntensity shifts a
    // the same way.
    return printerCall(handle, &PrinterBackend::modifyContrast, a, b);
}

ZR_API int32_t ZR_ModifyIntensity(int32_t handle, int32_t a, int32_t b) {
    return printerCall(handle, &PrinterBackend::modifyIntensity, a, b);
}

}  // extern "C"
