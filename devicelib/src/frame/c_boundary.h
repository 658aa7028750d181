// Helpers for the exported C functions: no exception may cross into a
// caller that knows nothing of C++.
#pragma once

#include <cstdint>
#include <new>

#include "frame/handles.h"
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

// fn(port) for a valid comm handle; ZR_E_HANDLE otherwise.
template <typename Fn>
int32_t withPort(int32_t handle, Fn&& fn) {
    ZRPort* port = portFor(handle);
    return port ? fn(*port) : ZR_E_HANDLE;
}

// fn(port, track) inside guarded() for a valid comm handle and track
// handle; ZR_E_HANDLE otherwise.
template <typename Fn>
int32_t withPortAndTrack(int32_t handle, int32_t track, Fn&& fn) noexcept {
    return guarded([&] {
        ZRPort* port = portFor(handle);
        ZRTrack* t = trackFor(track);
        if (port == nullptr || t == nullptr) return ZR_E_HANDLE;
        return fn(*port, *t);
    });
}

}  // namespace zr
