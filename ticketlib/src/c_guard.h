// The exported functions of the output devices: no exception crosses into a
// caller that knows nothing of C++, and a bad device handle is -1.
#pragma once

#include <cstdint>

#include "handles.h"
#include "vendrix/printer_driver.h"

namespace vendrix {

// Runs fn(device) for a good device handle; -1 for a bad one or when fn
// throws.
template <typename Fn>
int32_t WithDevice(int32_t handle, Fn&& fn) noexcept {
    try {
        CPrinterDriver* device = Device(handle);
        return device ? fn(*device) : VX_E_HANDLE;
    } catch (...) {
        return VX_E_HANDLE;
    }
}

}  // namespace vendrix
