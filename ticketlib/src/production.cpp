// CTickObject: producing one ticket on a coder or printer (the coder path
// and the printing of the face layer by layer). The path through the print
// system is in print_system.cpp.
#include <optional>

#include <zorlink32.h>

#include "library_state.h"
#include "vendrix/image_driver.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace {

constexpr int32_t kReadingDeviceFeeds = 0x14;  // bits 2 and 4: the device feeds and ejects
constexpr int32_t kFirstPrinterPort = 301;
constexpr int32_t kCarrierReadLimit = 2000;
constexpr PROGRESS_PARAMETERS kTicketWindow{0, 100, 5000};

void ReportDone(CPrinterDriver& d) {
    d.CheckProgress(PR_DONE, 0, CPrinterDriver::kMeasureElapsed);
}

// The window of the carrier write, by whether the face is printed and
// whether it is printed before (port 301 and above) or after the coding.
PROGRESS_PARAMETERS WriteWindow(bool printing, bool printsFirst) {
    if (printsFirst)
        return printing ? PROGRESS_PARAMETERS{60, 80, 2000} : PROGRESS_PARAMETERS{20, 40, 2000};
    return printing ? PROGRESS_PARAMETERS{10, 20, 2000} : PROGRESS_PARAMETERS{10, 90, 2000};
}

// Local time of a date variable as the device library's record.
ZRTime LocalZRTime(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year};
}

// Speed optimizing is off for the length of a ticket that cannot use it,
// and on again afterwards when it was on.
class SpeedOptimizingPause {
  public:
    SpeedOptimizingPause(CPrinterDriver& d, bool pause)
        : d_(d), paused_(pause && d.IsSpeedOptimizing()) {
        if (paused_) Set(0);
    }
    ~SpeedOptimizingPause() { Resume(); }
    SpeedOptimizingPause(const SpeedOptimizingPause&) = delete;
    SpeedOptimizingPause& operator=(const SpeedOptimizingPause&) = delete;
    void Resume() {
        if (paused_) Set(1);
        paused_ = false;
    }

  private:
    void Set(int32_t on) {
        ZR_EnableSpeedOptimizing(d_.GetCommHandle(), on);
        d_.EnableSpeedOptimizing(on);
    }
    CPrinterDriver& d_;
    bool paused_;
};

}  // namespace

int32_t CTickObject::ProduceTicket(CPrinterDriver& driver, const ZRTime* time,
                                   const PRINTER_SETUP* setup) {
    RemoveAcquireds();
    ForgetCarrier();
    ticketTime_ = time ? *time : ZRTime{0, 0, 0, 31, 11, 99};
    ticketTime_.hour = 23;
    ticketTime_.min = 59;
    ticketTime_.sec = 59;
    vendrix::State().currentTicket = this;

    if (coding_) {
        const int32_t r = CopyVariablesToCarrier(driver);
        if (r < 0) return r;
    }
    if (!driver_ && !driver.IsReadomatDevice()) {
        ReportDone(driver);
        return VX_E_MASK_INDEX;
    }
    // Without a mask there is no face for a printer: a reader codes only.
    if (driver_ && !driver.GetDriverName().empty()) return ProducePrnTicket(driver);
    return ProduceCoTicket(driver, setup);
}

// Every variable of the device's current data mask takes the ticket
// variable of the same number, when there is one.
int32_t CTickObject::CopyVariablesToCarrier(CPrinterDriver& driver) {
    const int32_t track = driver.GetTrackHandle();
    // A track without a data mask has no variables to fill.
    const int32_t count = GetNumOfVars(track);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t number = GetVarNumber(track, i);
        const BEL_ENTRY v = GetVariable(number);
        int32_t r = 0;
        switch (v.type) {
            case kVarMissing:
                continue;
            case kVarInteger:
                r = SetIData(track, number, *static_cast<const int32_t*>(v.value));
                break;
            case kVarText:
                r = SetCData(track, number,
                             UnescapeText(static_cast<const char*>(v.value)).c_str());
                break;
            case kVarDate: {
                const ZRTime t = LocalZRTime(*static_cast<const int64_t*>(v.value));
                r = SetTData(track, number, &t);
                break;
            }
            default:  // floating point, or a carrier value not known yet
                return VX_E_RANGE;
        }
        if (r < 0) return r;
    }
    return 0;
}

int32_t CTickObject::ProduceCoTicket(CPrinterDriver& d, const PRINTER_SETUP* setup) {
    d.SetProgressParameters(kTicketWindow);
    const bool readomat = d.IsReadomatDevice();
    const bool printing = printing_ && !readomat && driver_;
    const bool printsFirst = d.GetPort() >= kFirstPrinterPort;
    const bool feeds = (d.GetReadingDevice() & kReadingDeviceFeeds) != 0;
    const bool ticketStarted = !readomat && driver_;
    int32_t r = 0;
    // Speed optimizing paused for the ticket: back on after the feed, or,
    // without a feed, once the ticket is done.
    std::optional<SpeedOptimizingPause> pause;

    if (ticketStarted) {
        driver_->DeleteImage();
        driver_->SetBarcode(integratedBarcode_.c_str());
        d.SetProgressParameters({0, !printing_ ? 50 : coding_ ? 10 : 20, 1500});
        if (!d.BeginTicket(setup, monochromeMode_)) {
            ReportDone(d);
            return VX_E_ABORTED;
        }
        // A face with carrier values cannot wait for the print position
        // before the carrier is written; nor is there any point without a face.
        pause.emplace(d, (HasCarrierVariable() && d.IsSpeedOptimizing()) || !printing_);
        if (feeds || (printing_ && printsFirst)) {
            d.SetInPrintPosition(false);
            r = d.GetTicket(d.GetTray() != 0 ? 1 : 0);
            pause->Resume();
            if (r < 0) {
                d.EndTicket();
                ReportDone(d);
                return r;
            }
        }
        d.SetProgressParameters({20, coding_ ? 40 : 80, 1500});
        d.CalculatePercentValues(monochromeMode_, HasVarnishLayer(), suppressVarnish_,
                                 suppressBlack_, coding_);
        // A positive answer of the feed is no failure: the ticket goes on.
        r = printing && printsFirst ? SendPrintData(d) : 0;
        if (r != 0) {
            d.EndTicket();
            ReportDone(d);
            return r;
        }
    }

    if (coding_) {
        r = d.WaitForPrintPosition();
        if (r >= 0) {
            d.SetProgressParameters(WriteWindow(printing, printsFirst));
            r = CodeCarrier(d);
        }
        if (r < 0 || !driver_) {
            if (ticketStarted) d.EndTicket();
            ReportDone(d);
            return r;
        }
        // A positive result (a write the device skipped or answered with an
        // odd status) stays the result: no face, no count.
    }
    if (r == 0 && printing && !printsFirst) r = SendPrintData(d);
    if (r == 0 && printing) {
        r = d.PrintOut();
    } else if (feeds) {
        d.SetInPrintPosition(false);
        d.ExitTicket();
    }
    if (r == 0) Counter(-2);
    d.EndTicket();
    ReportDone(d);
    return r;
}

int32_t CTickObject::CodeCarrier(CPrinterDriver& d) {
    const int32_t r = d.WriteTrack(&ticketTime_);
    if (r < 0) return r;
    const int32_t track = d.GetTrackHandle();
    // The serial number of the write, sign-extended as the ticket keeps it.
    TakeCarrierIdentity(track, static_cast<uint64_t>(int64_t{ZR_GetSerialNumber(track)}));
    return r;
}

void CTickObject::TakeCarrierIdentity(int32_t track, uint64_t serial) {
    SetCarrier(serial, ZR_GetChipID(track), ZR_GetCheckDigit(track), ZR_GetLuhnDigit(track));
}

int32_t CTickObject::LearnCarrier(CPrinterDriver* d) {
    if (carrierKnown_ || !HasCarrierVariable()) return 0;
    if (!d) return VX_E_NO_OUTPUT;
    const int32_t r = d->ReadDir(kCarrierReadLimit);
    if (r < 0) return r;
    const int32_t track = d->GetTrackHandle();
    TakeCarrierIdentity(track, ZR_GetSerialNumber64(track));
    return 0;
}

bool CTickObject::HasVarnishLayer() const {
    const MASK_HEADER* mask = GetMaskHeader(selected_);
    return mask && mask->varnishIndex >= 0;  // -1: no varnish layer
}

// The face, layer by layer: yellow, magenta and cyan (not in mono mode nor
// on an Inkora Max), then black, which the ticket's end prints.
int32_t CTickObject::SendPrintData(CPrinterDriver& d) {
    SetSystemVariables(&ticketTime_);
    int32_t r = LearnCarrier(&d);
    if (r < 0) return r;
    r = GetAcquired(d);
    if (r < 0) return VX_E_ABORTED;
    const int32_t first = monochromeMode_ || d.IsInkoraMax() ? kLayerBlack : kLayerYellow;
    const int32_t last = suppressBlack_ ? kLayerCyan : kLayerBlack;
    for (int32_t layer = first; layer <= last; ++layer) {
        if (d.IsFrozen()) {
            driver_->SetColor(layer);
            driver_->DeleteImage();
        } else if (RenderLayer(layer) != 0) {
            return VX_E_PICTURE;
        }
        const PrinterBarcode& b = printerBarcode_;
        r = d.SendLayer(*driver_, b.x, b.y, b.a, b.b, b.digits.c_str());
        // A cancel before the first byte is an abort all the same.
        if (r == VX_E_LAYER_CANCELLED) return VX_E_ABORTED;
        if (r != 0) return r;
    }
    return 0;
}
