// CPrinterDriver: one output device behind a device handle, with its own
// device-library comm and track handles, its switches and its progress state.
//
// Device kinds, from the port number and the OPOS flag given at opening:
//   reader/encoder     port below 301 without OPOS: coding only; the raw
//                      printer commands are skipped (0, nothing sent)
//   raw-channel printer port 301..400 without OPOS: escape commands written
//                      to the port (ESC text CR)
//   OPOS coder         OPOS on: the device library's OPOS functions
//   Inkora Max         port 401 and above: the device library's image and
//                      print functions
//   office printer     `PrintToDevice` through VX_PrintToWindowsDevice
//   card printer       a printer name given through `PrintToDevice` of the
//                      class, not marked as office printer: faces through
//                      the print system, cards moved on the raw port
//
// One caller thread; the driver's waits sleep on that thread (on the
// library's clock) and the progress callback runs on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vendrix.h"
#include "vendrix/class_api.h"
#include "vendrix/printer_context.h"

namespace vendrix {
class CardPrinter;
}
class CImageDriver;

// {start percent, span percent, expected milliseconds (or bytes)}.
struct PROGRESS_PARAMETERS {
    int32_t start;
    int32_t span;
    int32_t duration;
};

class VX_CLASS_API CPrinterDriver {
  public:
    // Port number that opens no link (an office printer).
    static constexpr int32_t kNoPort = 500;
    static constexpr int32_t kDefaultBaud = 19200;
    // WaitForReady without a progress action.
    static constexpr int32_t kNoAction = -1;
    // Output type that writes the printer data into a file.
    static constexpr int32_t kOutputToFile = 2;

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
    // Raw printer commands reach the printer (not a serial device, not an
    // Inkora Max).
    bool HasRawChannel() const { return !IsSerial() && !IsInkoraMax(); }

    // The two device-library constants: the mask-table key and the value
    // handed to track reads.
    void SetConstants(int32_t a, int32_t b);
    int32_t GetConstantA() const { return constA_; }
    int32_t GetConstantB() const { return constB_; }

    // ---- Progress ---------------------------------------------------------
    void SetProgressFunc(VXProgressFunc func) { progress_ = func; }
    VXProgressFunc GetProgressFunc() const { return progress_; }
    void SetProgressParameters(const PROGRESS_PARAMETERS& p) { requested_ = p; }
    const PROGRESS_PARAMETERS& GetProgressParameters() const { return requested_; }
    const PROGRESS_PARAMETERS& GetActiveProgress() const { return active_; }
    // Reports to the progress callback (1 = continue without a callback).
    // Elapsed 0xFFFE measures from the operation start, 0xFFFF means done,
    // -1 reports the start of the active window.
    int32_t CheckProgress(int32_t action, int32_t value, int32_t elapsed);
    static constexpr int32_t kMeasureElapsed = 0xFFFE;
    static constexpr int32_t kElapsedDone = 0xFFFF;
    static constexpr int32_t kWindowStart = -1;
    // Marks the start of an operation: measured reports count from here.
    void StartOperation();

    // Per-layer progress step of a ticket (both copies): 100 / n, where n is
    // the number of layer passes (9 in colour, 1 in mono mode; 2 fewer with
    // black suppressed, one more for a varnish layer, one fewer with varnish
    // suppressed), scaled to the requested span when it is above 0.
    void CalculatePercentValues(int32_t mono, int32_t hasVarnish, int32_t suppressVarnish,
                                int32_t suppressBlack, int32_t coding);

    // ---- Carrier operations with progress (carrier_operations.cpp) --------
    // Each makes this device the current one of the idle callback, reports
    // to the progress callback over its window (the requested one, else a
    // default), switches the reader on, runs the device-library call and
    // reports PR_DONE or PR_ERROR: the device library's result. Writes feed
    // a ticket first when the reading device asks for it (bit 2 or 4).
    // A null time writes no expiry date.
    int32_t WriteTrack(const ZRTime* time);
    int32_t WriteTrackCS(const ZRTime* time, int32_t checkVariable);
    int32_t WriteTrackNative(int32_t layer);
    int32_t UpdateTrack(const ZRTime* time);
    int32_t UpdateTrackCS(const ZRTime* time, int32_t checkVariable);
    int32_t ReadDir(int32_t timeoutMs);
    int32_t ReadDirEx(int32_t timeoutMs, int32_t keep);
    int32_t ReadDirKeep(int32_t timeoutMs, int32_t keep);  // _ZR_ReadDir
    // Reads the carrier's track into the track handle (after SetZRConstants
    // with the device's two constants).
    int32_t ReadTrack();
    int32_t ReadForUpdate();
    int32_t SearchTrack(int32_t apid, int32_t coid);
    int32_t KillDir(int32_t layer);
    // Verifies carrier data with the reader ("v", ZR_V).
    int32_t Verify(const void* data, int32_t length, int32_t code);
    // A reader/encoder without a printer: a serial port without OPOS.
    bool IsReadomatDevice() const { return IsSerial() && !IsOpos(); }

    // ---- Switches ---------------------------------------------------------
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
    int32_t GetTray() const { return tray_; }
    void SetTrayUsed(bool used) { trayUsed_ = used; }
    bool IsTrayUsed() const { return trayUsed_; }
    void SetInPrintPosition(bool on) { inPrintPosition_ = on; }
    bool IsInPrintPosition() const { return inPrintPosition_; }

    // Progress step per layer (two copies, see the production steps).
    int32_t GetPercentStep(int which) const { return percentStep_[which & 1]; }
    void SetPercentStep(int which, int32_t step) { percentStep_[which & 1] = step; }
    int64_t GetPrintPositionTick() const { return printPositionTick_; }
    void SetPrintPositionTick(int64_t tick) { printPositionTick_ = tick; }
    uint32_t GetChecksum() const { return checksum_; }
    void SetChecksum(uint32_t sum) { checksum_ = sum; }

    // Printer-side barcode, copied from the ticket at each layer transfer.
    struct Barcode {
        int32_t x = 0, y = 0, a = 0, b = 0;
        std::string digits;
    };
    void SetBarcode(const Barcode& b) { barcode_ = b; }
    const Barcode& GetBarcode() const { return barcode_; }

    // ---- Printer commands (raw channel) -------------------------------------
    // Writes a command (length below 0: the text's length) after switching
    // the built-in reader off: 0, -2 when the device is not open, or the
    // write's error. Serial devices and Inkora Max: nothing, 0.
    int32_t SendBuffer(const char* text, int32_t length = -1);
    // The same without the reader switch; answers the write's result.
    int32_t SendBufferData(const void* data, int32_t length);
    // Sends ESC, the formatted text and CR through SendBuffer.
    int32_t SendCommand(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads an answer until a zero byte or CR has come or size bytes are in.
    // The answer (the last one, when several came) is moved to the start of
    // the buffer and terminated, which needs size + 1 bytes: its length, or
    // -12 ("<<< Printer timeout >>>").
    int32_t ReadBuffer(char* buffer, int32_t size, int32_t timeoutMs);
    // Polls the printer every 10 ms until it is ready: 0, -203 on time-out
    // ("<<< Printer not ready >>>"), -202 when the progress callback asked
    // to abort meanwhile ("<<< command aborted >>>"). With an action the
    // wait is reported with the waited time. Output type other than 0 and
    // devices without a raw channel: 0 at once.
    int32_t WaitForReady(int32_t timeoutMs, int32_t action = kNoAction, int32_t value = 0);
    // Waits until the ticket reached the print position (speed optimizing
    // only): 0, or -1101 after 3.2 s (from a tray) or 4 s.
    int32_t WaitForPrintPosition();

    // ---- Tickets ------------------------------------------------------------
    int32_t ChooseTray(int32_t tray, int32_t wait);
    int32_t GetTicket(int32_t tray);
    int32_t ExitTicket();
    int32_t ExitTicketEx(int32_t mode);
    int32_t MoveTicket(int32_t steps, int32_t flag);
    int32_t DropHead();
    int32_t LiftHead();
    int32_t ClearBlack();
    // 1 extended memory, 0 standard, kMemoryUnknown.
    static constexpr int32_t kMemoryUnknown = -1;
    int32_t IsMemoryExtension();

    // ---- Printer settings ---------------------------------------------------
    // layer 1..5 (yellow .. transparent); check: answer the error status.
    int32_t ModifyContrast(int32_t layer, int32_t value, int32_t check);
    int32_t ModifyIntensity(int32_t layer, int32_t value, int32_t check);
    // values[0] names the layer; on return the five values the printer
    // answered (see the answer forms in printer_settings.cpp): 0, -205 for
    // an empty answer, or the read's error.
    int32_t ReadContrast(int32_t* values);
    int32_t ReadIntensity(int32_t* values);
    int32_t ReadHeadResistance();
    // Blank-separated numbers into values (at most count): how many.
    int32_t ReadHeadResistances(int32_t* values, int32_t count);
    // With a setup record, its intensity and contrast go first.
    int32_t PrintTestCard(int32_t variant, const PRINTER_SETUP* setup);
    int32_t DownloadProgram(const uint8_t* data, int32_t length);

    // ---- One ticket ---------------------------------------------------------
    // Readies the printer for a ticket: 1 success, 0 failure. Output type 2
    // asks for the output file first (see output_file.h).
    int32_t BeginTicket(const PRINTER_SETUP* setup, int32_t mono);
    // Ends the file output of output type 2.
    int32_t EndTicket();
    bool IsFileOK() const { return outputFile_ >= 0; }

    // ---- Layers (layer_transfer.cpp) ----------------------------------------
    // Sends the image's current layer: 0, 5 when the callback cancelled
    // before the first byte, or an error.
    int32_t SendLayer(CImageDriver& image, int32_t x, int32_t y, int32_t a, int32_t b,
                      const char* text);
    // SendLayer, then the print position and the black print.
    int32_t PrintLayer(CImageDriver& image, int32_t x, int32_t y, int32_t a, int32_t b,
                       const char* text);
    int32_t SendColorLayer(CImageDriver& image);
    int32_t SendMonochromeLayer(CImageDriver& image);
    int32_t SendMonochromeLayerOPOS(CImageDriver& image);
    int32_t SendMonochromeLayerLPT(CImageDriver& image);
    int32_t PrintColor(int32_t layer);
    int32_t PrintBlack();
    int32_t PrintBlackOPOS();
    int32_t PrintBlackIMX();
    int32_t PrintBlackLPT();
    int32_t PrintVarnish();
    int32_t PrintVarnishBitmap();
    // Waits for the print position, then prints the black layer.
    int32_t PrintOut();
    // The encoders, writing as they go: input bytes consumed, or an error.
    int32_t SendComprBuffer(const uint8_t* data, int32_t size);
    int32_t SendShapeBufferCompr(const uint8_t* data, int32_t size);
    int32_t SendShapeBuffer(const uint8_t* data, int32_t size);

    // ---- Office and card printers -------------------------------------------
    // `PrintToDevice` keeps both names, takes the text before a colon in the
    // driver name as the raw port (the rest as the device name) and creates
    // the printer's context from the device name: 0, or -5 when there is no
    // such printer.
    int32_t PrintToDevice(const char* driver, const char* device);
    // Marks the device as a plain office printer (no card printer behind it).
    void SetWindowsPrinter(bool on) { windowsPrinter_ = on; }
    bool IsWindowsPrinter() const { return windowsPrinter_; }
    // The printer's drawing surface; none until `PrintToDevice` found one. A
    // card printer (not marked as office printer) is attached on its raw
    // port the first time.
    const PrinterContext* GetPrinterDC();
    bool IsCardPrinterAttached() const { return cardPrinter_ != nullptr; }
    const std::string& GetDeviceName() const { return deviceName_; }
    const std::string& GetDriverName() const { return driverName_; }
    const std::string& GetPortName() const { return portName_; }
    // Card printer: take a card, eject it (0, -1101 when the printer refused,
    // -8 when no card printer is attached) and move it on the raw port (0,
    // -5 when the port does not open, -7 when the write fails).
    int32_t TakeCard();
    int32_t EjectCard();
    int32_t MoveCard(int32_t steps, int32_t flag);

    // Last printer error of this device (up to 51 characters).
    const char* GetLastErrorText() const { return errorText_.c_str(); }
    void SetLastErrorText(const char* text);

  private:
    struct CarrierOperation;
    int32_t RunCarrierOperation(const CarrierOperation& operation,
                                const std::function<int32_t()>& call);
    // Percent of the active window after `elapsed` of its duration.
    int32_t Report(int32_t action, int32_t value, int64_t elapsed);
    // The active window keeps its start and takes span and duration.
    void SetActiveWindow(int32_t span, int32_t duration);
    // Each layer transfer and print moves the start on by one step.
    void AdvanceProgress();
    int32_t ErrorStatus();
    int32_t ReadSetting(const char* kind, int32_t* values);
    void DrainInput();
    int32_t WaitBeforeCommand(int32_t ms);
    int32_t SendLayerSettings(const PRINTER_SETUP& setup);
    int32_t SendStrobeTimes(const PRINTER_SETUP& setup);
    int32_t SendLayerData(const uint8_t* data, int64_t total, int32_t layer,
                          int32_t (CPrinterDriver::*encoder)(const uint8_t*, int32_t));
    int32_t FinishPrint(int32_t layer);
    int32_t Varnish(const char* command);
    int32_t SendImageIMX(CImageDriver& image);
    int32_t DrawPrinterBarcode();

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
    int32_t outputFile_ = -1;
    int32_t tray_ = 1;
    bool trayUsed_ = false;
    bool inPrintPosition_ = false;
    int64_t printPositionTick_ = 0;

    bool windowsPrinter_ = false;
    std::string driverName_, deviceName_, portName_ = "LPT1";
    std::unique_ptr<PrinterContext> printerContext_;
    std::unique_ptr<vendrix::CardPrinter> cardPrinter_;
    std::string errorText_ = "<<< generic printer error - no printer response >>>";

    Barcode barcode_;
    uint32_t checksum_ = 0;
};
