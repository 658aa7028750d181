// The common frame of every exported printer function: check the handle,
// decide the printer kind, keep exceptions inside, and let a reader-only
// handle answer 0 without sending anything.
#pragma once

#include <cstdint>
#include <span>

#include "frame/handles.h"
#include "port/usb_exchange.h"
#include "printer/printer_kind.h"
#include "reader/device_command.h"

namespace zr {

template <typename F>
int32_t printerCall(int32_t handle, F&& body) noexcept {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    const PrinterKind kind = printerKind(*port);
    if (kind == PrinterKind::ReaderOnly) return 0;
    return device::guarded([&] { return body(*port, kind); });
}

// One USB printer exchange.
inline int32_t usbCommand(ZRPort& port, uint8_t code, std::span<const uint8_t> data, int32_t ms) {
    return usbExchange(port, code, data.data(), static_cast<int32_t>(data.size()), ms);
}

inline constexpr int32_t kUsbShortWait = 1000;
inline constexpr int32_t kUsbWait = 3000;
inline constexpr int32_t kUsbLongWait = 4000;

// USB helpers shared by the printing and transport functions.
namespace usbprinter {
// 1 when a ticket stands in the printing position, 0 when not, or a code.
int32_t inPrintingPosition(ZRPort& port);
// Feeds a ticket (0x17) unless one is in the printing position.
int32_t getTicket(ZRPort& port, int32_t mode);
}  // namespace usbprinter

}  // namespace zr
