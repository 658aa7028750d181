// CPrinterDriver: carrier operations with progress, and the progress step
// of a ticket's layers.
//
// Every operation runs the same frame: this device becomes the current one
// of the idle callback (so that device-library waits report to its
// progress callback), the active window is the requested one or the
// operation's default, the reader is switched on, the device library is
// called, and PR_DONE or PR_ERROR ends the report.
#include <zorlink32.h>

#include "current_operation.h"
#include "vendrix/printer_driver.h"

namespace {

// When readingDevice_ has either bit set, a write operation first asks GetTicket for a blank
// ticket.
constexpr int32_t kReadingDeviceFeeds = 0x14;  // bits 2 and 4 of the reading device
constexpr int32_t kSerialWriteLimit = 1500;
constexpr int32_t kReadLimit = 1500;
constexpr int32_t kDirectoryDefault = 750;
constexpr int32_t kTrackDefault = 1500;
constexpr int32_t kWriteDefault = 2000;
constexpr int32_t kVerifyDefault = 1500;
// KillDir uses this as its window. It does so whatever window was requested.
constexpr PROGRESS_PARAMETERS kEraseWindow{0, 100, 1500};

}  // namespace

// The fields are set by position in the braces. So {PR_SEARCH, kTrackDefault, false, false, true}
// sets only startAtZero among the flags, and an omitted flag stays false.
struct CPrinterDriver::CarrierOperation {
    int32_t action;
    int32_t defaultDuration;
    bool write = false;        // feeds a ticket first when the reading device asks
    bool doneAtFull = false;   // PR_DONE reported at 100 %
    bool startAtZero = false;  // the requested window's start is not used
    bool fixedWindow = false;  // always {0, 100, default}
};

int32_t CPrinterDriver::RunCarrierOperation(const CarrierOperation& op,
                                            const std::function<int32_t()>& call) {
    // The destructor clears the idle callback's device and action on every return below, the early
    // ones included.
    vendrix::CurrentOperation current(this, op.action);
    StartOperation();
    // A requested window counts only when both its span and its duration are non-zero. Otherwise
    // the operation's own default duration is used over the full 0..100 range.
    const bool requestedUsable = requested_.span != 0 && requested_.duration != 0;
    if (op.fixedWindow)
        active_ = kEraseWindow;
    else if (requestedUsable)
        active_ = requested_;
    else
        active_ = {0, 100, op.defaultDuration};
    // This is applied after the window is chosen. A requested window that starts at 30 keeps its
    // span and duration but starts at 0.
    if (op.startAtZero) active_.start = 0;

    // The reader is switched on before the ticket feed as well as before the library call.
    ZR_SwitchReadomat(comm_, 1);
    if (op.write) {
        if (readingDevice_ & kReadingDeviceFeeds) {
            const int32_t fed = GetTicket(1);
            // A negative feed result is returned as it is, before any closing progress report.
            if (fed < 0) return fed;
            // A positive feed result switches reading off and reports done. That value is returned
            // and the library call is not made.
            if (fed > 0) {
                // The device fed no blank ticket: nothing to write on.
                ZR_EnableRead(comm_, 0);
                CheckProgress(PR_DONE, 0, kMeasureElapsed);
                return fed;
            }
        }
        // From here on the idle callback reports the write as coding, not as carrier movement.
        current.SetAction(PR_CODE);
    }
    const int32_t r = call();
    // Any negative library result ends the report with PR_ERROR. Zero or more ends it with
    // PR_DONE.
    if (r < 0)
        CheckProgress(PR_ERROR, 0, kMeasureElapsed);
    else
        CheckProgress(PR_DONE, 0, op.doneAtFull ? kElapsedDone : kMeasureElapsed);
    return r;
}

int32_t CPrinterDriver::WriteTrack(const ZRTime* time) {
    // Only a serial connection passes a write limit of 1500. Any other connection passes 0.
    const int32_t limit = IsSerial() ? kSerialWriteLimit : 0;
    return RunCarrierOperation({PR_CARRIER, kWriteDefault, true},
                               [&] { return ZR_WriteTrack(comm_, track_, time, limit); });
}

int32_t CPrinterDriver::WriteTrackCS(const ZRTime* time, int32_t checkVariable) {
    const int32_t limit = IsSerial() ? kSerialWriteLimit : 0;
    return RunCarrierOperation({PR_CARRIER, kWriteDefault, true}, [&] {
        return ZR_WriteTrackCS(comm_, track_, time, checkVariable, limit);
    });
}

int32_t CPrinterDriver::WriteTrackNative(int32_t layer) {
    const int32_t limit = IsSerial() ? kSerialWriteLimit : 0;
    return RunCarrierOperation({PR_CARRIER, kWriteDefault, true},
                               [&] { return ZR_WriteTrackNative(comm_, track_, layer, limit); });
}

int32_t CPrinterDriver::UpdateTrack(const ZRTime* time) {
    return RunCarrierOperation({PR_CARRIER, kWriteDefault, true},
                               [&] { return ZR_UpdateTrack(comm_, track_, time); });
}

int32_t CPrinterDriver::UpdateTrackCS(const ZRTime* time, int32_t checkVariable) {
    return RunCarrierOperation({PR_CARRIER, kWriteDefault, true}, [&] {
        return ZR_UpdateTrackCS(comm_, track_, time, checkVariable);
    });
}

// The directory reads set doneAtFull, so their PR_DONE is reported with kElapsedDone.
int32_t CPrinterDriver::ReadDir(int32_t timeoutMs) {
    return RunCarrierOperation({PR_CARRIER, kDirectoryDefault, false, true},
                               [&] { return ZR_ReadDir(comm_, track_, timeoutMs); });
}

int32_t CPrinterDriver::ReadDirEx(int32_t timeoutMs, int32_t keep) {
    return RunCarrierOperation({PR_CARRIER, kDirectoryDefault, false, true},
                               [&] { return ZR_ReadDirEx(comm_, track_, timeoutMs, keep); });
}

int32_t CPrinterDriver::ReadDirKeep(int32_t timeoutMs, int32_t keep) {
    return RunCarrierOperation({PR_CARRIER, kDirectoryDefault, false, true},
                               [&] { return _ZR_ReadDir(comm_, track_, timeoutMs, keep); });
}

int32_t CPrinterDriver::ReadTrack() {
    return RunCarrierOperation({PR_CARRIER, kTrackDefault}, [&] {
        // The constants are set inside the call. That way they are sent after the window is chosen
        // and the reader is on, and constB_ then goes to the read.
        SetZRConstants(constA_, constB_);
        return ZR_ReadTrack(comm_, track_, constB_, kReadLimit);
    });
}

int32_t CPrinterDriver::ReadForUpdate() {
    return RunCarrierOperation({PR_CARRIER, kTrackDefault}, [&] {
        SetZRConstants(constA_, constB_);
        return ZR_ReadForUpdate(comm_, track_, constB_, kReadLimit);
    });
}

int32_t CPrinterDriver::SearchTrack(int32_t apid, int32_t coid) {
    return RunCarrierOperation({PR_SEARCH, kTrackDefault, false, false, true}, [&] {
        return ZR_SearchTrack(comm_, track_, apid, coid, kReadLimit);
    });
}

int32_t CPrinterDriver::KillDir(int32_t layer) {
    return RunCarrierOperation({PR_KILL, kEraseWindow.duration, false, false, false, true},
                               [&] { return ZR_KillDir(comm_, track_, layer); });
}

int32_t CPrinterDriver::Verify(const void* data, int32_t length, int32_t code) {
    return RunCarrierOperation({PR_VERIFY, kVerifyDefault},
                               [&] { return ZR_V(comm_, data, length, code, kReadLimit); });
}

// Splits the progress range over the print passes. Colour with varnish and no suppression gives 9
// + 1 = 10 passes, step 10. Suppressing black and varnish gives 9 - 2 - 1 = 6 passes, and 100 / 6
// = 16. Mono is always 1 pass, step 100.
void CPrinterDriver::CalculatePercentValues(int32_t mono, int32_t hasVarnish,
                                            int32_t suppressVarnish, int32_t suppressBlack,
                                            int32_t /*coding*/) {
    int32_t passes = 1;
    if (!mono) {
        passes = 9;
        if (suppressBlack) passes -= 2;
        if (hasVarnish && !suppressVarnish) passes += 1;
        if (suppressVarnish) passes -= 1;
    }
    int32_t step = 100 / passes;
    // A positive requested span scales the step by that percentage. With span 50, a step of 10
    // becomes 5.
    if (requested_.span > 0) step = requested_.span * step / 100;
    percentStep_[0] = percentStep_[1] = step;
}
