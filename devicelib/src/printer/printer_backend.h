// One backend per printer kind behind a comm handle. The kind is chosen
// once from the port (selectPrinter) and changes only when the port does:
// a port opened or closed, OPOS mode switched. Every printer function of
// the library goes to the port's backend; what a kind cannot do, its
// backend answers with 0 and sends nothing, as NoPrinter does for all.
//
//   kind         selected when                              backend
//   USB          a USB device is open                       UsbPrinter
//   parallel     port 301..400                              ParallelPrinter
//   OPOS         port below 301 (signed), OPOS mode on      OposPrinter
//   reader only  port below 301 (signed), OPOS mode off     NoPrinter, refuses calls
//   other        TCP, port 500, a USB number without device NoPrinter
//
// Lifetime: the port owns its backend; a backend keeps a reference to its
// port and lives no longer than it. One caller thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/records.h"

namespace zr {

enum class PrinterKind : uint8_t { ReaderOnly, Opos, Parallel, Usb, Other };

inline constexpr int32_t kFirstParallelPort = 301;
inline constexpr int32_t kLastParallelPort = 400;

class PrinterBackend {
  public:
    virtual ~PrinterBackend() = default;

    virtual PrinterKind kind() const = 0;
    // False for a reader on a serial port: every printer function then
    // answers 0 without looking at its arguments.
    virtual bool acceptsCalls() const = 0;
    // The printer's own text of its last error ("" when it keeps none).
    virtual const char* errorText() const = 0;
    // Called by the link before every link frame.
    virtual void beforeLinkFrame() = 0;

    // Waiting and status.
    virtual int32_t waitForReady(int32_t ms) = 0;
    virtual int32_t errorStatus(int32_t ms) = 0;
    virtual int32_t readBuffer(uint8_t* buffer, int32_t size, int32_t ms) = 0;
    virtual int32_t statusByte() = 0;
    virtual int32_t reset() = 0;
    virtual int32_t switchReader(bool on) = 0;
    virtual int32_t ticketStatus() = 0;  // ZRO_GetTicketStatus

    // Ticket transport.
    virtual int32_t feedTicket(int32_t mode) = 0;
    virtual int32_t ejectTicket() = 0;
    virtual int32_t ejectTicketEx(int32_t n) = 0;
    virtual int32_t chooseTray(int32_t tray, int32_t feed) = 0;
    virtual int32_t moveTicket(int32_t n) = 0;
    virtual int32_t dropHead() = 0;
    virtual int32_t liftHead() = 0;
    virtual int32_t enableSpeedOptimizing(int32_t on) = 0;
    virtual int32_t setTicketTimeout(int32_t seconds) = 0;

    // Settings and queries. The strobe setters get values already checked
    // against 50..250 and stored in the port's printer settings.
    virtual int32_t setStrobe(Strobe which, int32_t value) = 0;
    virtual int32_t strobe(Strobe which) = 0;
    virtual int32_t setPreheating(int32_t value) = 0;
    virtual int32_t headResistance() = 0;
    virtual int32_t preheatingTimeout() = 0;
    virtual int32_t headTemperature() = 0;
    virtual int32_t trayCount() = 0;
    virtual int32_t headResistances(int32_t* values, int32_t count) = 0;
    virtual int32_t ticketPosition() = 0;
    virtual int32_t inPrintingPosition() = 0;
    virtual int32_t printerProperty() = 0;
    virtual int32_t isBarcodeScanner() = 0;
    virtual int32_t hasMemoryExtension() = 0;
    virtual int32_t pollVersion(char* buffer, int32_t size, int32_t which) = 0;
    virtual int32_t readBarcode(int32_t a, int32_t b, int32_t c, int32_t d, char* buffer,
                                int32_t size) = 0;

    // Drawing on the ticket layer and printing it.
    virtual int32_t clearLayer() = 0;
    virtual int32_t drawText(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t a6,
                             int32_t style, const char* text) = 0;
    virtual int32_t drawBarcode(int32_t x, int32_t y, int32_t rotation, int32_t height,
                                const char* digits) = 0;
    virtual int32_t drawPoint(int32_t x, int32_t y) = 0;
    virtual int32_t drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual int32_t drawBar(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t drawRect(int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t lineWidth) = 0;
    virtual int32_t drawCircle(int32_t x, int32_t y, int32_t radius) = 0;
    virtual int32_t drawImage(int32_t x, int32_t width, int32_t height, const uint8_t* dots) = 0;
    virtual int32_t printTicket() = 0;
    virtual int32_t printTicketEx(int32_t n) = 0;
    virtual int32_t printTicketVerify(int32_t p1, int32_t p2, int32_t side, int32_t p4, int32_t p5,
                                      const char* text) = 0;
    virtual int32_t eraseTicket(int32_t mode, int32_t from, int32_t to) = 0;
    virtual int32_t rapport() = 0;
    virtual int32_t printTestCard(int32_t n) = 0;
    virtual int32_t headCleanCycle(int32_t n) = 0;
    virtual int32_t modifyContrast(int32_t a, int32_t b) = 0;
    virtual int32_t modifyIntensity(int32_t a, int32_t b) = 0;
};

// Gives the port the backend of its printer kind; a backend of the same
// kind stays (with its last error text).
void selectPrinter(ZRPort& port);

}  // namespace zr
