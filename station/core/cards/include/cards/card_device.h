// The card device of one card operation and the two small device routines
// every card workflow uses: feeding a card into a printer and the reader's
// LED signals.
#pragma once

#include <cstdint>
#include <string>

#include "binding/library_binding.h"
#include "common/clock.h"

namespace mirandol::cards {

// The open device: its handle (a device-library comm handle, or a ticket-
// library device handle that the device library takes as its comm handle),
// its type ("GerType") and the card feed of the operation.
struct CardDevice {
    const LibraryBinding* binding = nullptr;
    int32_t handle = -1;
    int type = 0;
    int feed = 0;  // card-feed code (cfManual ... cfHopper3)
};

// A carrier's identity: carrier type (chip ID) and serial number text.
// Carrier type 12 with serial "0" stands for a paper ticket without chip.
struct CarrierIdentity {
    int32_t type = 0;
    std::string serial = "0";
    bool operator==(const CarrierIdentity&) const = default;
};

// Feeds a card into an Inkora printer, from a hopper or by hand: 0 when a
// card stands in the printing position afterwards, ZR_E_NOT_IN_POSITION when
// the printer reports none.
int32_t FeedCard(const CardDevice& device, bool fromHopper);

// The reader's LED signal (code, a, b, c), only on the Readomat readers
// (types 4 and 15); 100 is added to the code when the operation reads at the
// external antenna. The signals in use:
//   (0, 1, 1, 0)  the reader starts waiting for the card
//   (2, 1, 1, 0)  an operation ends, or a card is refused for cancellation
//   (15, 3, 3, 0) a write, cancellation or pre-production succeeded
//   (8, 0, 1, 1)  a card is accepted for cancellation
void SetReaderLed(const CardDevice& device, int32_t code, int32_t a, int32_t b, int32_t c);

// A card written, wiped or pre-produced: on the Readomat readers the tone
// (1, 3, 3, 0), the LED signal (15, 3, 3, 0) and a pause of 300 ms so the
// operator sees and hears it before the operation ends.
void SignalCardDone(const CardDevice& device, common::Clock& clock);

// Whether the printer of an Inkora Max holds a card in its printing
// position, asked through the ticket library (twice when the first answer is
// not yes).
bool InPrintingPosition(const CardDevice& device);

}  // namespace mirandol::cards
