// Directory commands on a reader: enabling reads, reading the directory
// in the plain, BLL4 and free-space forms, searching and deleting layers.
// Used by the track commands as well.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zorlink32::carrier {

int enableRead(int32_t handle, zr::ZRPort& port, int mode);
// One directory read (ZR_ReadDirEx): 0, 1 (identity or status only), or a code.
int readDirOnce(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t limitMs, bool keep);
// _ZR_ReadDir: in free-space mode the BLL4 form first, then the free-space form.
int readDir(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t limitMs, bool keep);
// True when the record's directory is younger than the port's read timeout.
bool directoryFresh(const zr::ZRPort& port, const zr::ZRTrack& t);
// The local date and time as day, month 1..12, year since 1900, hour, minute.
void localStamp(uint8_t out[5]);
inline bool onParallel(const zr::ZRPort& port) {
    return port.connection.kind == zr::PortKind::Parallel;
}

}  // namespace zorlink32::carrier
