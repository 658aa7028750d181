// CPrinterDriver: opening a device, its switches and progress reporting.
#include "vendrix/printer_driver.h"

#include <algorithm>

#include <zorlink32.h>

#include "card_printer.h"
#include "common/clock.h"
#include "library_state.h"

namespace {

constexpr std::size_t kMaxErrorText = 51;
constexpr int32_t kMeasure = CPrinterDriver::kMeasureElapsed;
constexpr int32_t kFinished = CPrinterDriver::kElapsedDone;

// Zorlink32 calls this while it waits for a device: the device of the
// carrier operation in progress reports to its progress callback.
int32_t IdleCallback(int32_t /*elapsedMs*/) {
    vendrix::LibraryState& state = vendrix::State();
    if (!state.currentDevice) return 1;
    return state.currentDevice->CheckProgress(state.currentAction, 0, kMeasure);
}

}  // namespace

CPrinterDriver::CPrinterDriver(int32_t port) : port_(port) {}

CPrinterDriver::CPrinterDriver(int32_t port, int32_t baud, int32_t opos)
    : port_(port), baud_(baud), opos_(opos) {}

CPrinterDriver::~CPrinterDriver() {
    if (vendrix::State().currentDevice == this) vendrix::State().currentDevice = nullptr;
    EndTicket();
    // Closing the comm handle also closes its port.
    if (comm_ >= 0) CloseZRHandle(comm_);
    if (track_ >= 0) CloseZRHandle(track_);
}

int32_t CPrinterDriver::Open() {
    track_ = ::GetTrackHandle(-1, -1);
    if (track_ < 0) return VX_E_HANDLE;
    comm_ = ::GetCommHandle();
    if (comm_ < 0) return VX_E_HANDLE;
    const int32_t on = opos_ != 0 ? 1 : 0;
    ZR_SetOpos(comm_, on);
    ZR_SetBinaryMode(comm_, on);
    ZR_SetBLL4(comm_, on);
    ZR_SetIdleFunc(&IdleCallback);
    vendrix::State().ownIdleCallback = true;
    if (port_ != kNoPort) {
        if (ZR_OpenPort(comm_, port_, baud_) < 0) return VX_E_OPEN;
        // Linux has no Windows 9x platform, whose port time-outs differ.
    }
    open_ = true;
    return 0;
}

void CPrinterDriver::SetConstants(int32_t a, int32_t b) {
    constA_ = a;
    constB_ = b;
    SetZRConstants(a, b);
}

int32_t CPrinterDriver::CheckProgress(int32_t action, int32_t value, int32_t elapsed) {
    if (!progress_) return 1;
    if (elapsed == kFinished) return progress_(action, value, 100);
    if (elapsed == kMeasure) {
        const int64_t ms = vendrix::State().clock->SteadyMs() - operationStartMs_;
        return Report(action, value, std::min<int64_t>(ms, kMeasure - 1));
    }
    return Report(action, value, elapsed);
}

// Transfers report byte counts, which may pass 0xFFFE and 0xFFFF: they come
// here directly, where no value has a special meaning but -1.
int32_t CPrinterDriver::Report(int32_t action, int32_t value, int64_t elapsed) {
    if (!progress_) return 1;
    int32_t percent = active_.start;
    if (elapsed != -1 && active_.duration > 0) {
        const int64_t part = int64_t{active_.span} * elapsed / active_.duration;
        percent += static_cast<int32_t>(std::min<int64_t>(part, active_.span));
    }
    return progress_(action, value, std::min(percent, 100));
}

void CPrinterDriver::StartOperation() {
    operationStartMs_ = vendrix::State().clock->SteadyMs();
}

void CPrinterDriver::SetActiveWindow(int32_t span, int32_t duration) {
    active_.span = span;
    active_.duration = duration;
}

void CPrinterDriver::AdvanceProgress() {
    active_.start += percentStep_[0];
}

int32_t CPrinterDriver::PrintToDevice(const char* driver, const char* device) {
    driverName_ = driver ? driver : "";
    deviceName_ = device ? device : "";
    portName_ = "LPT1";
    if (const auto colon = driverName_.find(':'); colon != std::string::npos) {
        portName_ = driverName_.substr(0, colon);
        deviceName_ = driverName_.substr(colon + 1);
    }
    printerContext_ = PrinterContext::Create(deviceName_);
    cardPrinter_.reset();
    return printerContext_ ? 0 : VX_E_OPEN;
}

const PrinterContext* CPrinterDriver::GetPrinterDC() {
    // A card printer takes its cards through its own raw port; its face
    // goes through the print system like an office printer's.
    if (!windowsPrinter_ && printerContext_ && !cardPrinter_)
        cardPrinter_ = vendrix::CardPrinter::Attach(deviceName_, portName_);
    return printerContext_.get();
}

void CPrinterDriver::SetLastErrorText(const char* text) {
    errorText_.assign(text ? text : "");
    if (errorText_.size() > kMaxErrorText) errorText_.resize(kMaxErrorText);
}
