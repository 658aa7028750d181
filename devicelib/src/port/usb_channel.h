// Opening a USB channel for USB port n (n = port number - 400):
//  - "USB<n> = /path" in the port map: a SOCK_SEQPACKET unix socket of the
//    device simulator, one USB packet per message;
//  - "USB<n> = vid:pid": the first device with those IDs through libusb;
//  - otherwise the n-th device of all vid:pid pairs named in the map.
#pragma once

#include <memory>

#include "port/transport.h"

namespace zr {

// nullptr with *error -8 (no device list) or -5 (no such device).
std::unique_ptr<UsbChannel> openUsbChannel(int32_t usbNumber, int32_t* error);

}  // namespace zr
