// What ticket-render does with a loaded ticket.
#pragma once

#include <iosfwd>

#include "options.h"
#include "vendrix/tick_object.h"

namespace render {

// Thrown when an action fails; the message goes to standard error.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads the mask file, selects the mask and fills variables and barcode.
void PrepareTicket(CTickObject& ticket, const Options& options);

// Loads each photo file as photo number K, as the station hands photos to
// the library (a mask file for monochrome photos makes them one-bit bitmaps).
void LoadPhotos(CTickObject& ticket, const std::map<int, std::string>& files);

// The expanded text of every text object, one line each (UTF-8).
void PrintLines(CTickObject& ticket, std::ostream& out);
// Writes coder layer `options.layer` to options.raw; prints "WIDTH HEIGHT".
void WriteRawLayer(CTickObject& ticket, const Options& options, std::ostream& out,
                   std::ostream& warnings);
// Draws the face as on an office printer into options.png.
void WritePng(CTickObject& ticket, const Options& options);

}  // namespace render
