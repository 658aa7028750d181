// The plain forwarders: each checks the device handle, puts the device's
// Zorlink32 handle (or mask-table key) in its place and calls the Zorlink32
// function, generated from the one table in vendrix/forwarders.h.
#include <type_traits>

#include "c_boundary.h"
#include "vendrix.h"

using vendrix::ZrHandle;

// Table kinds: COMM and TRACK answer what Zorlink32 answers; COMM_ZERO
// answers 0 whatever it answered.
#define VX_KIND_COMM 0
#define VX_KIND_TRACK 1
#define VX_KIND_KEY 2
#define VX_KIND_COMM_ZERO 3

namespace {

constexpr ZrHandle KindOf(int kind) {
    return kind == VX_KIND_TRACK ? ZrHandle::Track
           : kind == VX_KIND_KEY ? ZrHandle::Key
                                 : ZrHandle::Comm;
}

template <int Kind, typename Result>
Result Forwarded(Result answer) {
    if constexpr (Kind == VX_KIND_COMM_ZERO)
        return 0;
    else
        return answer;
}

}  // namespace

#define VX_DEFINE_FORWARDER(kind, result, name, target, params, args)                   \
    static_assert(std::is_same_v<decltype(&name), decltype(&target)>,                   \
                  #name " must take the arguments of " #target);                        \
    extern "C" VX_API result name params {                                              \
        return vendrix::WithZrHandle(device, KindOf(VX_KIND_##kind), [&](int32_t zh) {  \
            return Forwarded<VX_KIND_##kind>(target args);                              \
        });                                                                             \
    }

VX_FORWARDERS(VX_DEFINE_FORWARDER)
