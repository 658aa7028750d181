// Exported printer functions: waiting and status, the switch of an LPT
// coder between its printer and its built-in reader.
#include "printer/lpt_channel.h"
#include "printer/printer_call.h"

using namespace zr;

extern "C" {

ZR_API int32_t ZR_WaitForReady(int32_t handle, int32_t ms) {
    return printerCall(handle, &PrinterBackend::waitForReady, ms);
}

ZR_API int32_t ZR_GetErrorStatusTimed(int32_t handle, int32_t ms) {
    return printerCall(handle, &PrinterBackend::errorStatus, ms);
}

ZR_API int32_t ZR_GetErrorStatus(int32_t handle) {
    return ZR_GetErrorStatusTimed(handle, lpt::kStatusWait);
}

ZR_API int32_t ZR_ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms) {
    return printerCall(handle, &PrinterBackend::readBuffer, static_cast<uint8_t*>(buffer), size,
                       ms);
}

ZR_API int32_t ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms) {
    return ZR_ReadLPTBuffer(handle, buffer, size, ms);
}

ZR_API int32_t ZR_GetPrinterStatus(int32_t handle) {
    return printerCall(handle, &PrinterBackend::statusByte);
}

ZR_API int32_t ZR_ResetPrinter(int32_t handle) {
    return printerCall(handle, &PrinterBackend::reset);
}

ZR_API int32_t ZR_SwitchReadomat(int32_t handle, int32_t on) {
    return printerCall(handle, &PrinterBackend::switchReader, on != 0);
}

// A reader: a port below the parallel ones without OPOS mode.
ZR_API int32_t ZR_IsReadomat(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return port->connection.portNumber < kFirstParallelPort && !port->link.opos ? 1 : 0;
}

ZR_API int32_t IsReadomat(int32_t handle) {
    return ZR_IsReadomat(handle);
}

}  // extern "C"
