// Waiting and status of parallel printers, and the switch of an LPT coder
// between its printer and its built-in reader.
#include "frame/settings.h"
#include "printer/lpt_channel.h"
#include "printer/printer_call.h"

using namespace zr;

namespace {
constexpr int32_t kSwitchWait = 100;
constexpr int32_t kResetWait = 1000;
}  // namespace

extern "C" {

ZR_API int32_t ZR_WaitForReady(int32_t handle, int32_t ms) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel ? lpt::waitForReady(handle, port, ms) : 0;
    });
}

ZR_API int32_t ZR_GetErrorStatusTimed(int32_t handle, int32_t ms) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel ? lpt::errorStatus(handle, port, ms) : 0;
    });
}

ZR_API int32_t ZR_GetErrorStatus(int32_t handle) {
    return ZR_GetErrorStatusTimed(handle, lpt::kStatusWait);
}

ZR_API int32_t ZR_ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        if (!buffer || size < 1) return ZR_E_SHORT;
        if (lpt::waitUntilReady(port, ms) != 0) return ZR_E_PRINTER_READY;
        const int32_t n = lpt::readRaw(handle, static_cast<uint8_t*>(buffer), size, ms);
        if (n >= 0 && !(lpt::statusByte(port) & 0x80)) lpt::send(handle, port, ".");
        return n;
    });
}

ZR_API int32_t ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms) {
    return ZR_ReadLPTBuffer(handle, buffer, size, ms);
}

ZR_API int32_t ZR_GetPrinterStatus(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) {
        return kind == PrinterKind::Parallel ? lpt::statusByte(port) : 0;
    });
}

ZR_API int32_t ZR_ResetPrinter(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        if (lpt::waitUntilReady(port, kResetWait) != 0) return ZR_E_PRINTER_READY;
        return lpt::send(handle, port, ".");
    });
}

// Called by the link before every command on a port from 301 on: an LPT
// coder hands its channel to the reader ("ZR") or back to the printer (".").
// USB, TCP and no-port connections have no such switch.
ZR_API int32_t ZR_SwitchReadomat(int32_t handle, int32_t on) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        if (lpt::waitUntilReady(port, kSwitchWait) != 0) return 0;
        const int32_t r = lpt::send(handle, port, on ? "ZR" : ".");
        sleepMs(10);
        port.printerSettings.readerSwitched = on ? 1 : 0;
        return r;
    });
}

ZR_API int32_t ZR_IsReadomat(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return port->connection.portNumber < kFirstParallelPort && !port->link.opos ? 1 : 0;
}

ZR_API int32_t IsReadomat(int32_t handle) {
    return ZR_IsReadomat(handle);
}

}  // extern "C"
