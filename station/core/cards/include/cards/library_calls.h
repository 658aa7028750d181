// Calls into the bound libraries with the declarations of their public
// headers, so that every call is checked against the real signature. An
// optional entry the loaded library lacks answers ZR_E_HANDLE.
#pragma once

#include <zorlink32.h>
#include <vendrix.h>

#include "binding/library_binding.h"

namespace mirandol::cards {

template <typename Fn, typename Entry, typename... Args>
int32_t CallEntry(const LibraryBinding& binding, Entry entry, Args... args) {
    const Fn fn = binding.call<Fn>(entry);
    return fn ? fn(args...) : ZR_E_HANDLE;
}

}  // namespace mirandol::cards

// ZR_CALL(binding, ZR_ReadDir, handle, track, 1000)
#define ZR_CALL(binding, name, ...) \
    ::mirandol::cards::CallEntry<decltype(&name)>(binding, ::mirandol::Zr::name, __VA_ARGS__)
#define VX_CALL(binding, name, ...) \
    ::mirandol::cards::CallEntry<decltype(&name)>(binding, ::mirandol::Vx::name, __VA_ARGS__)
