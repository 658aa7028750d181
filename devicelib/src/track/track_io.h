// Reading and writing the track data of one layer on a carrier, in the
// plain, BLL4 and free-space command forms.
//
// BLL4 track data on ISO chips travel in a split layout:
//
//   header (2) | fixed part, padded to a byte | 01 00 VV VV | variable part
//                                               VV VV = variable bits
//
// Reading joins the variable part back behind the fixed bits.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace zorlink32::track {

struct ReadOptions {
    int32_t coid = 0;       // 0: current company; else this company only
    int32_t limitMs = 0;    // directory read limit
    bool switchOff = true;  // ZR_ReadTrack switches the reader off
    int entryIndex = -1;    // read exactly this directory entry (image reads)
};
int readTrack(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, const ReadOptions& options);

struct WriteOptions {
    int32_t layer = 0;               // 0: new layer, < 0: layer of the last read
    const ZRTime* expiry = nullptr;  // none: the record's header
    int32_t checkVariable = 0;       // 0: no check field
    int32_t limitMs = 0;             // below 1: 4000 (BLL4, free-space) / 2000 (plain)
};
int writeTrack(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, const WriteOptions& options);

// Track data of a read answer in `port`'s answer buffer, in the port's
// command form, into `data` (kTrackDataSize bytes, header first); `r` is
// the transaction's result. Returns the data length or a code and sets the
// layout values the answer carries.
inline constexpr int kTrackDataSize = 2 + 256;
int decodeTrackAnswer(const zr::ZRPort& port, zr::ZRTrack& t, int r, uint8_t* data);

}  // namespace zorlink32::track
