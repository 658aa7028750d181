// Printers on a USB device: one USB exchange per command (port/usb_exchange.h)
// with the command data of usb_packets.h. Strobe times are the port's
// stored values, sent with every print.
//
//   0x1D               ask the position; answer 0x1E, byte 1 nonzero when a
//                      ticket stands in the printing position
//   0x17 tray 10 opt   feed a ticket: tray 2 = manual slot, 7.. = trays
//   0x18 n%100 n/100   eject
#pragma once

#include <span>

#include "printer/no_printer.h"

namespace zr {

inline constexpr int32_t kUsbShortWait = 1000;
inline constexpr int32_t kUsbWait = 3000;
inline constexpr int32_t kUsbLongWait = 4000;

class UsbPrinter final : public NoPrinter {
  public:
    using NoPrinter::NoPrinter;

    PrinterKind kind() const override { return PrinterKind::Usb; }
    int32_t ticketStatus() override;

    int32_t feedTicket(int32_t mode) override;
    int32_t ejectTicket() override;
    int32_t ejectTicketEx(int32_t n) override;
    int32_t chooseTray(int32_t, int32_t feed) override { return feed ? feedTicket(1) : ZR_OK; }

    int32_t strobe(Strobe which) override;
    int32_t headTemperature() override;
    int32_t trayCount() override;
    int32_t ticketPosition() override;
    int32_t inPrintingPosition() override;
    int32_t pollVersion(char* buffer, int32_t size, int32_t which) override;
    int32_t readBarcode(int32_t a, int32_t b, int32_t c, int32_t d, char* buffer,
                        int32_t size) override;

    int32_t clearLayer() override;
    int32_t drawText(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t a6,
                     int32_t style, const char* text) override;
    int32_t drawBarcode(int32_t x, int32_t y, int32_t rotation, int32_t height,
                        const char* digits) override;
    int32_t drawPoint(int32_t x, int32_t y) override;
    int32_t drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    int32_t drawBar(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t drawRect(int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t lineWidth) override;
    int32_t drawCircle(int32_t x, int32_t y, int32_t radius) override;
    int32_t drawImage(int32_t x, int32_t width, int32_t height, const uint8_t* dots) override;
    int32_t printTicket() override { return printTicketVerify(0, 0, 0, 0, 0, ""); }
    int32_t printTicketEx(int32_t) override { return printTicket(); }
    int32_t printTicketVerify(int32_t p1, int32_t p2, int32_t side, int32_t p4, int32_t p5,
                              const char* text) override;
    int32_t eraseTicket(int32_t mode, int32_t from, int32_t to) override;
    int32_t headCleanCycle(int32_t n) override;

  private:
    int32_t command(uint8_t code, std::span<const uint8_t> data, int32_t ms);
    // A command whose answer is awaited: the port's answer is cleared first.
    int32_t query(uint8_t code, std::span<const uint8_t> data, int32_t ms);
    // Feeds a ticket (0x17) unless one is in the printing position.
    int32_t getTicket(int32_t mode);
};

}  // namespace zr
