// CPrinterDriver: one output device behind a device handle, with its own
// device-library comm and track handles, its switches and its progress state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vendrix.h"
#include "vendrix/mask_file.h"
#include "vendrix/printer_context.h"

// {start percent, span percent, expected milliseconds (or bytes)}.
struct PROGRESS_PARAMETERS {
    int32_t start;
    int32_t span;
    int32_t duration;
};

class VX_CLASS_API CPrinterDriver {
  public:
    // Port number that opens no link (a Windows printer).
    static constexpr int32_t kNoPort = 500;
    static constexpr int32_t kDefaultBaud = 19200;

    explicit CPrinterDriver(int32_t port);
    CPrinterDriver(int32_t port, int32_t baud, int32_t opos);
    ~CPrinterDriver();
    CPrinterDriver(const CPrinterDriver&) = delete;
    CPrinterDriver& operator=(const CPrinterDriver&) = delete;

    // Creates the device-library handles and opens the port: 0, -1 when no
    // handle could be had, -5 when the port did not open.
    int32_t Open();
    bool IsOpen() const { return open_; }

    int32_t GetCommHandle() const { return comm_; }
    int32_t GetTrackHandle() const { return track_; }
    int32_t GetPort() const { return port_; }
    int32_t GetBaud() const { return baud_; }
    bool IsOpos() const { return opos_ != 0; }
    bool IsSerial() const { return port_ < 301; }
    bool IsInkoraMax() const { return port_ >= 401; }

    // The two device-library constants: the mask-table key and the value
    // handed to track reads.
    void SetConstants(int32_t a, int32_t b);
    int32_t GetConstantA() const { return constA_; }
    int32_t GetConstantB() const { return constB_; }

    void SetProgressFunc(VXProgressFunc func) { progress_ = func; }
    VXProgressFunc GetProgressFunc() const { return progress_; }
    void SetProgressParameters(const PROGRESS_PARAMETERS& p) { requested_ = p; }
    const PROGRESS_PARAMETERS& GetProgressParameters() const { return requested_; }
    // Reports to the progress callback (1 = continue without a callback).
    // Elapsed 0xFFFE measures from the operation start, 0xFFFF means done.
    int32_t CheckProgress(int32_t action, int32_t value, int32_t elapsed);

    // Reads the carrier's track into the track handle, reporting progress.
    int32_t ReadTrack();

    // Switches.
    void Freeze(int32_t f) { freeze_ = f; }
    int32_t IsFrozen() const { return freeze_; }
    void SetFastmode(int32_t f) { fastMode_ = f; }
    int32_t IsFastmode() const { return fastMode_; }
    void SetMetamorphose(int32_t f) { metamorphose_ = f; }
    int32_t IsMetamorphose() const { return metamorphose_; }
    void SetBarcodeVerify(int32_t v) { barcodeVerify_ = v; }
    int32_t GetBarcodeVerify() const { return barcodeVerify_; }
    void EnableSpeedOptimizing(int32_t f) { speedOptimizing_ = f; }
    int32_t IsSpeedOptimizing() const { return speedOptimizing_; }
    void SetReadingDevice(int32_t v) { readingDevice_ = v; }
    int32_t GetReadingDevice() const { return readingDevice_; }
    void SetOutputType(int32_t t) { outputType_ = t; }
    int32_t GetOutputType() const { return outputType_; }
    void SetTray(int32_t t) { tray_ = t; }
    int32_t GetTray() const { return tray_; }
    void SetTrayUsed(bool used) { trayUsed_ = used; }
    bool IsTrayUsed() const { return trayUsed_; }
    void SetInPrintPosition(bool on) { inPrintPosition_ = on; }
    bool IsInPrintPosition() const { return inPrintPosition_; }

    // Progress step per layer (two copies, see the production steps).
    int32_t GetPercentStep(int which) const { return percentStep_[which & 1]; }
    void SetPercentStep(int which, int32_t step) { percentStep_[which & 1] = step; }
    uint32_t GetPrintPositionTick() const { return printPositionTick_; }
    void SetPrintPositionTick(uint32_t tick) { printPositionTick_ = tick; }
    uint32_t GetChecksum() const { return checksum_; }
    void SetChecksum(uint32_t sum) { checksum_ = sum; }

    // Printer-side barcode, copied from the ticket at each layer transfer.
    struct Barcode {
        int32_t x = 0, y = 0, a = 0, b = 0;
        std::string digits;
    };
    void SetBarcode(const Barcode& b) { barcode_ = b; }
    const Barcode& GetBarcode() const { return barcode_; }

    // Office printer names. `PrintToDevice` keeps both names, takes the
    // text before a colon in the driver name as the raw port (the rest as the
    // device name) and creates the printer's context from the device name:
    // 0, or -5 when there is no such printer.
    int32_t PrintToDevice(const char* driver, const char* device);
    // Marks the device as a plain office printer (no card printer behind it).
    void SetWindowsPrinter(bool on) { windowsPrinter_ = on; }
    bool IsWindowsPrinter() const { return windowsPrinter_; }
    // The printer's drawing surface; none until `PrintToDevice` found one.
    const PrinterContext* GetPrinterDC() const { return printerContext_.get(); }
    const std::string& GetDeviceName() const { return deviceName_; }
    const std::string& GetDriverName() const { return driverName_; }
    const std::string& GetPortName() const { return portName_; }

    // Last printer error of this device (up to 51 characters).
    const char* GetLastErrorText() const { return errorText_.c_str(); }
    void SetLastErrorText(const char* text);

  private:
    int32_t port_;
    int32_t baud_ = kDefaultBaud;
    int32_t opos_ = 0;
    bool open_ = false;
    int32_t comm_ = -1;
    int32_t track_ = -1;

    VXProgressFunc progress_ = nullptr;
    int32_t constA_ = 0, constB_ = 0;
    int32_t percentStep_[2] = {100, 100};
    PROGRESS_PARAMETERS requested_{0, 100, 5000};
    PROGRESS_PARAMETERS active_{0, 100, 5000};
    int64_t operationStartMs_ = 0;  // steady time of the library's clock

    int32_t freeze_ = 0, fastMode_ = 0, metamorphose_ = 0, barcodeVerify_ = 0;
    int32_t speedOptimizing_ = 0;
    int32_t readingDevice_ = 20;
    int32_t outputType_ = 0;
    int32_t tray_ = 1;
    bool trayUsed_ = false;
    bool inPrintPosition_ = false;
    uint32_t printPositionTick_ = 0;

    bool windowsPrinter_ = false;
    std::string driverName_, deviceName_, portName_ = "LPT1";
    std::unique_ptr<PrinterContext> printerContext_;
    std::string errorText_ = "<<< generic printer error - no printer response >>>";

    Barcode barcode_;
    uint32_t checksum_ = 0;
};
