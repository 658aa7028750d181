// Helpers for the exported C functions: no exception may cross into a
// caller that knows nothing of C++.
#pragma once

#include <cstdint>
#include <new>

#include "zorlink32.h"

#define ZR_EXPORT extern "C" ZR_API

namespace zr {

// Runs fn and turns an escaping exception into an error code.
template <typename Fn>
int32_t guarded(Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return ZR_E_MEMORY;
    } catch (...) {
        return ZR_E_HANDLE;
    }
}

}  // namespace zr
