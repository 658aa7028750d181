// Printers on the parallel port (301..400): text commands on the raw
// channel (lpt_channel.h), answers as decimal numbers (lpt_answer.h).
//
//   waiting    "KE" readiness, "." reset / back to the printer, "ZR" to the reader
//   transport  "MI"/"KZ" feed, "ME [n]" eject, "KR tray feed", "MM n 1",
//              "!M"/"!D" head, "KO on" speed optimizing, "KN s" time-out
//   drawing    "F", "T ...", "B ...", "P", "L1", "L", "C", "CI", "I n", "IB ...",
//              "KC ...", "!FF", "A n", "KW n", "+$C", "+$L"
//   settings   "+L/+D/+M/+N value", "KH value"
//   queries    "KA n", "KT", "KP [1]", "KU 1", "KS", "V_20", "?D", "KV n", "KX ..."
#pragma once

#include <string>

#include "printer/lpt_channel.h"
#include "printer/no_printer.h"

namespace zr {

class ParallelPrinter final : public NoPrinter {
  public:
    explicit ParallelPrinter(ZRPort& port) : NoPrinter(port), lpt_(port) {}

    PrinterKind kind() const override { return PrinterKind::Parallel; }
    const char* errorText() const override { return lpt_.errorText(); }
    void beforeLinkFrame() override;

    int32_t waitForReady(int32_t ms) override { return lpt_.waitForReady(ms); }
    int32_t errorStatus(int32_t ms) override { return lpt_.errorStatus(ms); }
    int32_t readBuffer(uint8_t* buffer, int32_t size, int32_t ms) override;
    int32_t statusByte() override { return lpt_.statusByte(); }
    int32_t reset() override;
    int32_t switchReader(bool on) override;
    int32_t ticketStatus() override;

    int32_t feedTicket(int32_t mode) override;
    int32_t ejectTicket() override { return lpt_.command("ME"); }
    int32_t ejectTicketEx(int32_t n) override { return lpt_.command(lpt::format("ME %i", n)); }
    int32_t chooseTray(int32_t tray, int32_t feed) override;
    int32_t moveTicket(int32_t n) override { return lpt_.command(lpt::format("MM %i 1", n)); }
    int32_t dropHead() override { return lpt_.command("!M"); }
    int32_t liftHead() override { return lpt_.command("!D"); }
    int32_t enableSpeedOptimizing(int32_t on) override;
    int32_t setTicketTimeout(int32_t seconds) override {
        return lpt_.command(lpt::format("KN %i", seconds));
    }

    int32_t setStrobe(Strobe which, int32_t value) override;
    int32_t strobe(Strobe which) override;
    int32_t setPreheating(int32_t value) override;
    int32_t headResistance() override { return numberQuery("KA 3"); }
    int32_t preheatingTimeout() override { return numberQuery("KA 14"); }
    int32_t headTemperature() override;
    int32_t trayCount() override { return numberQuery("KA 13"); }
    int32_t headResistances(int32_t* values, int32_t count) override;
    int32_t ticketPosition() override;
    int32_t inPrintingPosition() override;
    int32_t printerProperty() override;
    int32_t isBarcodeScanner() override;
    int32_t hasMemoryExtension() override;
    int32_t pollVersion(char* buffer, int32_t size, int32_t which) override;
    int32_t readBarcode(int32_t a, int32_t b, int32_t c, int32_t d, char* buffer,
                        int32_t size) override;

    int32_t clearLayer() override { return lpt_.command("F"); }
    int32_t drawText(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t a6,
                     int32_t style, const char* text) override;
    int32_t drawBarcode(int32_t x, int32_t y, int32_t rotation, int32_t height,
                        const char* digits) override;
    int32_t drawPoint(int32_t x, int32_t y) override {
        return lpt_.command(lpt::format("P %i %i 0", x, y));
    }
    int32_t drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        return lpt_.command(lpt::format("L1 %i %i %i %i 0 ", x1, y1, x2, y2));
    }
    int32_t drawBar(int32_t x, int32_t y, int32_t width, int32_t height) override {
        return lpt_.command(lpt::format("L %i %i %i %i", x, y, width, height));
    }
    int32_t drawRect(int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t lineWidth) override {
        return lpt_.command(lpt::format("C %i %i %i %i %i 0", x, y, width, height, lineWidth));
    }
    int32_t drawCircle(int32_t x, int32_t y, int32_t radius) override {
        return lpt_.command(lpt::format("CI %i %i %i 0", x, y, radius));
    }
    int32_t printTicket() override;
    int32_t printTicketEx(int32_t n) override {
        return lpt_.command(lpt::format("I %i", n), lpt::kLongStatusWait);
    }
    int32_t printTicketVerify(int32_t p1, int32_t p2, int32_t side, int32_t p4, int32_t p5,
                              const char* text) override;
    int32_t eraseTicket(int32_t mode, int32_t from, int32_t to) override;
    int32_t rapport() override { return lpt_.command("!FF"); }
    int32_t printTestCard(int32_t n) override {
        return lpt_.command(lpt::format("A %i", n), lpt::kLongStatusWait);
    }
    int32_t headCleanCycle(int32_t n) override {
        return lpt_.command(lpt::format("KW %i", n), lpt::kNoStatus);
    }
    int32_t modifyContrast(int32_t a, int32_t b) override {
        return lpt_.command(lpt::format("+$C %i %i", a - 1, b));
    }
    int32_t modifyIntensity(int32_t a, int32_t b) override {
        return lpt_.command(lpt::format("+$L %i %i", a - 1, b));
    }

  private:
    // A query converted to a number.
    int32_t numberQuery(const char* query);
    // A query whose answer must carry `expected`; the caller picks the
    // values out of it. ZR_E_SERIAL_ZERO (-205) for any other answer.
    int32_t answerQuery(const char* query, int32_t expected, std::string& answer);
    // One answer read, then the error status (its result unless it is 0).
    int32_t answerThenStatus(const std::string& command, int32_t* value);

    lpt::Channel lpt_;
    bool readerSwitched_ = false;  // an LPT coder handed its channel to its reader
};

}  // namespace zr
