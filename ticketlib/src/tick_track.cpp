// Reading a carrier's track into the ticket variables.
#include <zorlink32.h>

#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace {

constexpr int32_t kTrackReadMs = 1500;

// Data-carrier variable types (the device library's data masks).
enum : int32_t {
    kCarrierInteger = 1,
    kCarrierDate = 3,
    kCarrierDateTime = 4,
    kCarrierTime = 5,
    kCarrierText = 6,
    kCarrierText2 = 7,
};

}  // namespace

int32_t CTickObject::ReadTrack(CPrinterDriver& driver) {
    driver.SetProgressParameters({0, 100, kTrackReadMs});
    const int32_t r = driver.ReadTrack();
    // A failed read returns before RemoveVars, so the ticket keeps its earlier variables; the
    // device-sim test checks that variable 10003 still reads "5" after a read without a carrier.
    if (r < 0) return r;
    // The old variables are cleared before the copy, so a variable that is not on the carrier
    // disappears: 4711 reads as "" after a successful read.
    RemoveVars();
    const int32_t track = driver.GetTrackHandle();
    const int32_t count = GetNumOfVars(track);
    for (int32_t i = 0; i < count; ++i) {
        // Variables are stored under their number in the data mask, not under their position i in
        // the track.
        const int32_t number = GetVarNumber(track, i);
        // Date, date-time and time all go through the same time setter, and both text types go
        // through the same text setter; any other type is skipped.
        switch (GetVarType(track, i)) {
            case kCarrierInteger:
                // A null pointer means the variable has no value, so nothing is set for it.
                if (const int32_t* v = GetIData(track, number)) SetData(number, *v);
                break;
            case kCarrierDate:
            case kCarrierDateTime:
            case kCarrierTime:
                if (const ZRTime* v = GetTData(track, number)) SetData(number, *v);
                break;
            case kCarrierText:
            case kCarrierText2:
                if (const char* v = GetCData(track, number)) SetData(number, v);
                break;
            default:
                break;
        }
    }
    return 0;
}
