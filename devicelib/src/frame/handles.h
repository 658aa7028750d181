// The two handle tables: comm handles 0..15 and track handles 16..1039.
// Both hand out the lowest free slot. Records are created zeroed with
// their defaults and destroyed by closeHandle().
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zr {

// The record behind a handle, or nullptr for a value outside the table or
// an empty slot.
ZRPort* portFor(int32_t handle);
ZRTrack* trackFor(int32_t handle);

// New comm handle 0..15; -1 when all are in use, -9 when memory runs out.
int32_t createPort();
// New track handle 16..1039 with a zeroed record (stored in *track when
// given); -1 when all are in use, -9 when memory runs out.
int32_t createTrack(ZRTrack** track = nullptr);
// Closes a comm or track handle (a comm handle's connection first);
// 0, or -1 for an invalid or empty handle.
int32_t closeHandle(int32_t handle);

inline bool isCommHandle(int32_t h) {
    return h >= 0 && h < ZR_MAX_COMM_HANDLES;
}
inline bool isTrackHandle(int32_t h) {
    return h >= ZR_FIRST_TRACK_HANDLE && h < ZR_FIRST_TRACK_HANDLE + ZR_MAX_TRACK_HANDLES;
}

}  // namespace zr
