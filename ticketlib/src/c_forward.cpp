// The plain forwarders: each checks the device handle, puts the device's
// Zorlink32 handle (or mask-table key) in its place and calls the Zorlink32
// function, generated from the one table in vendrix/forwarders.h.
#include <type_traits>

#include "c_boundary.h"
#include "vendrix.h"

using vendrix::ZrHandle;

namespace {

constexpr ZrHandle KindOf(int kind) {
    return kind == 1 ? ZrHandle::Track : kind == 2 ? ZrHandle::Key : ZrHandle::Comm;
}

}  // namespace

// Table kinds: COMM and TRACK answer what Zorlink32 answers; COMM_ZERO
// answers 0 whatever it answered.
#define VX_KIND_COMM 0
#define VX_KIND_TRACK 1
#define VX_KIND_KEY 2
#define VX_KIND_COMM_ZERO 3

#define VX_DEFINE_FORWARDER(kind, result, name, target, params, args)                  \
    static_assert(std::is_same_v<decltype(&name), decltype(&target)>,                  \
                  #name " must take the arguments of " #target);                       \
    extern "C" VX_API result name params {                                             \
        return vendrix::WithZrHandle(device, KindOf(VX_KIND_##kind),                   \
                                     [&](int32_t zh) -> result {                       \
                                         if constexpr (VX_KIND_##kind == VX_KIND_COMM_ZERO) { \
                                             target args;                              \
                                             return 0;                                 \
                                         } else {                                      \
                                             return target args;                       \
                                         }                                             \
                                     });                                               \
    }

VX_FORWARDERS(VX_DEFINE_FORWARDER)
