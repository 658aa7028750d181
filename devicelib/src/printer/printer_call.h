// The common frame of every exported printer function: check the handle,
// keep exceptions inside, let a reader-only handle answer 0 without
// sending anything, and hand the call to the port's printer backend.
#pragma once

#include <cstdint>

#include "frame/handles.h"
#include "printer/printer_backend.h"
#include "reader/device_command.h"

namespace zr {

// body(backend, port) for an accepting backend.
template <typename F>
int32_t printerCall(int32_t handle, F&& body) noexcept {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    PrinterBackend& printer = *port->printer;
    if (!printer.acceptsCalls()) return ZR_OK;
    return device::guarded([&] { return body(printer, *port); });
}

// One backend operation with the caller's arguments.
template <typename... P, typename... A>
int32_t printerCall(int32_t handle, int32_t (PrinterBackend::*op)(P...), A... args) noexcept {
    return printerCall(handle,
                       [&](PrinterBackend& printer, ZRPort&) { return (printer.*op)(args...); });
}

}  // namespace zr
