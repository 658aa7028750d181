// Calls into the bound libraries, typed with the declarations of their own
// public headers (zorlink32.h, vendrix.h): a signature that changes there
// changes every call, and a call that no longer fits fails to build instead
// of going wrong at run time. Nothing is linked; the functions are found by
// name when the libraries are loaded.
//
//   ZR_CALL(binding, ZR_ReadDir, handle, track, 1000)
//   VX_CALL(binding, VX_CloseHandle, device)
//       calls the entry; one the loaded library lacks answers ZR_E_HANDLE
//       (a null pointer for an entry that answers a pointer)
//   ZR_ENTRY(binding, ZR_PollPrinterVersion)
//       the typed function pointer itself, null when the library lacks it
#pragma once

#include <vendrix.h>
#include <zorlink32.h>

#include <type_traits>

#include "binding/library_binding.h"

namespace mirandol {

// `fn(args...)`, or what a missing entry answers.
template <typename Fn, typename... Args>
auto CallBoundEntry(Fn fn, Args... args) -> decltype(fn(args...)) {
    using Result = decltype(fn(args...));
    if (fn) return fn(args...);
    if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return static_cast<Result>(ZR_E_HANDLE);
}

}  // namespace mirandol

#define ZR_ENTRY(binding, name) (binding).call<decltype(&::name)>(::mirandol::Zr::name)
#define VX_ENTRY(binding, name) (binding).call<decltype(&::name)>(::mirandol::Vx::name)
#define ZR_CALL(binding, name, ...) \
    ::mirandol::CallBoundEntry(ZR_ENTRY(binding, name) __VA_OPT__(, ) __VA_ARGS__)
#define VX_CALL(binding, name, ...) \
    ::mirandol::CallBoundEntry(VX_ENTRY(binding, name) __VA_OPT__(, ) __VA_ARGS__)
