// This operator's entitlement on a carrier: finding it, and writing a new
// one from the bytes a produce reply carries.
#pragma once

#include <cstdint>
#include <string>

#include "cards/card_device.h"
#include "common/clock.h"

namespace mirandol::cards {

// The application and company this operator's entitlements are written
// under ("Appl ID", "Comp ID").
struct OperatorIds {
    int32_t apid = 0;
    int32_t coid = 0;
};

// Whether the carrier just read into `track` holds a layer of this operator
// (layers 0 to 255 in order; a layer's own APID and COID, or the directory's
// where they differ). The first such layer is put into `layer`; without one
// `layer` is left as it was.
bool HasOwnEntitlement(const LibraryBinding& binding, int32_t track, OperatorIds ids,
                       int32_t& layer);

// Writes a new layer onto the card that was read as `read` and still lies at
// the reader: the directory is read again (an error ends the write with it,
// an answer without a directory with ZR_E_NO_CARD), another card gives
// ZR_E_OTHER_CARRIER, then the track is built
// from `imrf` (two hexadecimal digits per byte) under `ids`, ISO chips of
// types 1 and 24..31 get their variable-bit area from variable 53, and the
// track is written. On a Readomat a written card beeps and lights up. The
// result is the last library result (0 or more: written).
int32_t WriteTicketToCarrier(const CardDevice& device, int32_t track, const CarrierIdentity& read,
                             const std::string& imrf, OperatorIds ids, common::Clock& clock);

}  // namespace mirandol::cards
