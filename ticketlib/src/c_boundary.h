// Helpers for the exported C functions: the handle is checked first, and no
// exception may cross into a caller that knows nothing of C++ (Qt, the
// standard library and the picture decoders all may throw).
#pragma once

#include <cstdint>
#include <type_traits>

#include "handles.h"
#include "vendrix.h"

class CPrinterDriver;
class CTickObject;

namespace vendrix {

// What an export answers when it cannot go on: VX_E_HANDLE, or a null
// pointer where it answers a pointer.
template <typename Result>
constexpr Result Refused() {
    if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return static_cast<Result>(VX_E_HANDLE);
}

// Runs `body`; an exception escaping it becomes Refused().
template <typename Fn>
auto Guarded(Fn&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return Refused<decltype(body())>();
    }
}

// `body(ticket)` for a good image handle, VX_E_HANDLE for any other; guarded.
template <typename Fn>
int32_t WithTicket(int32_t image, Fn&& body) noexcept {
    return Guarded([&]() -> int32_t {
        CTickObject* ticket = Ticket(image);
        return ticket ? body(*ticket) : VX_E_HANDLE;
    });
}

// `body(device)` for a good device handle, VX_E_HANDLE for any other; guarded.
template <typename Fn>
int32_t WithDevice(int32_t device, Fn&& body) noexcept {
    return Guarded([&]() -> int32_t {
        CPrinterDriver* d = Device(device);
        return d ? body(*d) : VX_E_HANDLE;
    });
}

// The body of an export that hands one value to a setter of the object
// behind the handle and answers 0, as in
//   WithDevice(device, Setting(&CPrinterDriver::Freeze, flag))
template <typename Object, typename Param, typename Value>
auto Setting(void (Object::*setter)(Param), Value value) {
    return [setter, value](Object& object) -> int32_t {
        (object.*setter)(static_cast<Param>(value));
        return 0;
    };
}

// `body(zh)` with the device's Zorlink32 handle (or mask-table key) of the
// kind asked for; Refused() for a bad device handle; guarded.
template <typename Fn>
auto WithZrHandle(int32_t device, ZrHandle which, Fn&& body) noexcept
    -> decltype(body(int32_t{})) {
    using Result = decltype(body(int32_t{}));
    return Guarded([&]() -> Result {
        const auto zh = Resolve(device, which);
        return zh ? body(*zh) : Refused<Result>();
    });
}

}  // namespace vendrix
