// The backend of a port without a printer: it supports nothing and is
// still a complete backend. Every function sends nothing and answers 0;
// speed optimizing is kept in the port's printer settings for a printer
// opened later. The other backends start from it and replace what their
// printer can do.
#pragma once

#include "printer/printer_backend.h"

namespace zr {

// Base backend: each device operation is an override that returns ZR_OK without sending anything,
// except ticketStatus and enableSpeedOptimizing; derived backends reach the port through the
// protected port_ and handle().
class NoPrinter : public PrinterBackend {
  public:
    // readerOnly: a reader on a serial port, which refuses printer calls.
    explicit NoPrinter(ZRPort& port, bool readerOnly = false)
        : port_(port), readerOnly_(readerOnly) {}

    PrinterKind kind() const override {
        // The constructor flag alone chooses the kind: ReaderOnly for a reader, Other for a port
        // without a printer.
        return readerOnly_ ? PrinterKind::ReaderOnly : PrinterKind::Other;
    }
    // A reader refuses printer calls; a port without a printer accepts them, and each succeeds
    // while doing nothing.
    bool acceptsCalls() const override { return !readerOnly_; }
    // Always an empty text, since nothing here ever fails.
    const char* errorText() const override { return ""; }
    void beforeLinkFrame() override {}

    // Waits and status calls report success at once, as if the printer were ready and error-free.
    int32_t waitForReady(int32_t) override { return ZR_OK; }
    int32_t errorStatus(int32_t) override { return ZR_OK; }
    int32_t readBuffer(uint8_t*, int32_t, int32_t) override { return ZR_OK; }
    int32_t statusByte() override { return ZR_OK; }
    int32_t reset() override { return ZR_OK; }
    int32_t switchReader(bool) override { return ZR_OK; }
    // A reader always has "a ticket" to read.
    int32_t ticketStatus() override { return readerOnly_ ? 1 : 0; }

    int32_t feedTicket(int32_t) override { return ZR_OK; }
    int32_t ejectTicket() override { return ZR_OK; }
    int32_t ejectTicketEx(int32_t) override { return ZR_OK; }
    int32_t chooseTray(int32_t, int32_t) override { return ZR_OK; }
    int32_t moveTicket(int32_t) override { return ZR_OK; }
    int32_t dropHead() override { return ZR_OK; }
    int32_t liftHead() override { return ZR_OK; }
    // Any nonzero value counts as on; e.g. 2 stores true.
    int32_t enableSpeedOptimizing(int32_t on) override {
        port_.printerSettings.speedOptimizing = on != 0;
        return ZR_OK;
    }
    int32_t setTicketTimeout(int32_t) override { return ZR_OK; }

    int32_t setStrobe(Strobe, int32_t) override { return ZR_OK; }
    int32_t strobe(Strobe) override { return ZR_OK; }
    int32_t setPreheating(int32_t) override { return ZR_OK; }
    int32_t headResistance() override { return ZR_OK; }
    int32_t preheatingTimeout() override { return ZR_OK; }
    int32_t headTemperature() override { return ZR_OK; }
    int32_t trayCount() override { return ZR_OK; }
    // The caller's array is left untouched; no resistances are written into it.
    int32_t headResistances(int32_t*, int32_t) override { return ZR_OK; }
    int32_t ticketPosition() override { return ZR_OK; }
    int32_t inPrintingPosition() override { return ZR_OK; }
    int32_t printerProperty() override { return ZR_OK; }
    int32_t isBarcodeScanner() override { return ZR_OK; }
    int32_t hasMemoryExtension() override { return ZR_OK; }
    // The version buffer is not written, so the caller sees whatever it held before.
    int32_t pollVersion(char*, int32_t, int32_t) override { return ZR_OK; }
    // The barcode text buffer is left untouched as well.
    int32_t readBarcode(int32_t, int32_t, int32_t, int32_t, char*, int32_t) override {
        return ZR_OK;
    }

    int32_t clearLayer() override { return ZR_OK; }
    int32_t drawText(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*) override {
        return ZR_OK;
    }
    int32_t drawBarcode(int32_t, int32_t, int32_t, int32_t, const char*) override { return ZR_OK; }
    int32_t drawPoint(int32_t, int32_t) override { return ZR_OK; }
    int32_t drawLine(int32_t, int32_t, int32_t, int32_t) override { return ZR_OK; }
    int32_t drawBar(int32_t, int32_t, int32_t, int32_t) override { return ZR_OK; }
    int32_t drawRect(int32_t, int32_t, int32_t, int32_t, int32_t) override { return ZR_OK; }
    int32_t drawCircle(int32_t, int32_t, int32_t) override { return ZR_OK; }
    int32_t drawImage(int32_t, int32_t, int32_t, const uint8_t*) override { return ZR_OK; }
    // Printing reports success although nothing is printed.
    int32_t printTicket() override { return ZR_OK; }
    int32_t printTicketEx(int32_t) override { return ZR_OK; }
    int32_t printTicketVerify(int32_t, int32_t, int32_t, int32_t, int32_t, const char*) override {
        return ZR_OK;
    }
    int32_t eraseTicket(int32_t, int32_t, int32_t) override { return ZR_OK; }
    int32_t rapport() override { return ZR_OK; }
    int32_t printTestCard(int32_t) override { return ZR_OK; }
    int32_t headCleanCycle(int32_t) override { return ZR_OK; }
    int32_t modifyContrast(int32_t, int32_t) override { return ZR_OK; }
    int32_t modifyIntensity(int32_t, int32_t) override { return ZR_OK; }

  protected:
    // The port's handle, for the port calls of derived backends.
    int32_t handle() const { return port_.handle; }

    // The port is held by reference, so the backend must not outlive it.
    ZRPort& port_;

  private:
    // Fixed at construction; it decides kind, acceptsCalls and ticketStatus.
    bool readerOnly_;
};

}  // namespace zr
