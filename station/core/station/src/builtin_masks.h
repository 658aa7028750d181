// The data-carrier mask table the station carries built in.
#pragma once

#include <cstddef>
#include <span>

namespace mirandol {

extern const unsigned char kBuiltinCarrierMasks[];
extern const std::size_t kBuiltinCarrierMasksSize;

inline std::span<const unsigned char> BuiltinCarrierMasks() {
    return {kBuiltinCarrierMasks, kBuiltinCarrierMasksSize};
}

}  // namespace mirandol
