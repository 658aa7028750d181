// Parallel printers: waiting, switching to the reader, ticket transport,
// drawing and printing. Settings and queries are in parallel_queries.cpp.
#include "printer/parallel_printer.h"

#include "frame/settings.h"
#include "printer/printer_text.h"
#include "reader/device_command.h"

namespace zr {

namespace {
constexpr int32_t kSwitchWait = 100;
constexpr int32_t kResetWait = 1000;
constexpr int32_t kManualFeedStatusWait = 21000;
constexpr int32_t kTrayStatusTries = 8;
}  // namespace

// An LPT coder hands its channel to its reader ("ZR") before every link
// frame on the parallel port; USB, TCP and no-port connections have no
// such switch.
void ParallelPrinter::beforeLinkFrame() {
    // Only the parallel port switches its channel to the reader; the switch's result is discarded,
    // so the frame goes out either way.
    if (port_.connection.kind != PortKind::Parallel) return;
    (void)device::guarded([&] { return switchReader(true); });
}

int32_t ParallelPrinter::readBuffer(uint8_t* buffer, int32_t size, int32_t ms) {
    if (!buffer || size < 1) return ZR_E_SHORT;
    if (lpt_.waitUntilReady(ms) != 0) return ZR_E_PRINTER_READY;
    const int32_t n = lpt_.readRaw(buffer, size, ms);
    // After a read that did not fail, a clear bit 7 in the status byte sends '.' to hand the
    // channel back to the printer.
    if (n >= 0 && !(lpt_.statusByte() & 0x80)) lpt_.send(".");
    return n;
}

int32_t ParallelPrinter::reset() {
    if (lpt_.waitUntilReady(kResetWait) != 0) return ZR_E_PRINTER_READY;
    return lpt_.send(".");
}

int32_t ParallelPrinter::switchReader(bool on) {
    // If the port is not ready within 100 ms, the switch is skipped, 0 is returned and
    // readerSwitched_ keeps its value.
    if (lpt_.waitUntilReady(kSwitchWait) != 0) return ZR_OK;
    const int32_t r = lpt_.send(on ? "ZR" : ".");
    sleepMs(10);
    readerSwitched_ = on;
    return r;
}

int32_t ParallelPrinter::ticketStatus() {
    const int32_t r = ticketPosition();
    // ticketPosition packs two answer values as 2*a+b, and only the result 1 counts as a ticket:
    // 2*0+1 = 1 reads as 1, while 2*1+1 = 3 reads as 0.
    return r < 0 ? r : (r == 1 ? 1 : 0);
}

int32_t ParallelPrinter::feedTicket(int32_t mode) {
    // With speed optimizing on, no status is awaited. Manual feed (mode 0) waits up to 21 s for
    // the status, and any other mode gets the standard wait.
    const int32_t statusMs = port_.printerSettings.speedOptimizing ? lpt::kNoStatus
                             : mode == 0                           ? kManualFeedStatusWait
                                                                   : lpt::kStatusWait;
    return lpt_.command(mode ? "MI" : "KZ", statusMs);
}

int32_t ParallelPrinter::chooseTray(int32_t tray, int32_t feed) {
    int32_t r = lpt_.command(lpt::format("KR %i %i", tray, feed), lpt::kNoStatus);
    if (r < 0) return r;
    // The status is read up to 8 times, each with the standard wait, while it reports not ready;
    // the last status read is the result.
    for (int i = 0; i < kTrayStatusTries; ++i) {
        r = lpt_.errorStatus(lpt::kStatusWait);
        if (r != ZR_E_PRINTER_READY) break;
    }
    return r;
}

int32_t ParallelPrinter::enableSpeedOptimizing(int32_t on) {
    std::string answer;
    const int32_t r = lpt_.query(lpt::format("KO %i", on), answer);
    if (r < 0) return r;
    // The setting is stored only after the query succeeded, and feedTicket's status wait follows
    // it.
    port_.printerSettings.speedOptimizing = on != 0;
    return lpt_.errorStatus(lpt::kStatusWait);
}

int32_t ParallelPrinter::drawText(int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t a6,
                                  int32_t style, const char* text) {
    if (textTooLong(text)) return ZR_E_VALUE;
    return lpt_.command(
        lpt::format("T %i %i %i %i %i %i 0 %s", x, y, rotation, font, a6, style, orEmpty(text)));
}

int32_t ParallelPrinter::drawBarcode(int32_t x, int32_t y, int32_t rotation, int32_t height,
                                     const char* digits) {
    // A nonzero result from the digit check is returned before anything is sent.
    if (const int32_t r = checkBarcodeDigits(digits)) return r;
    return lpt_.command(
        lpt::format("B %i %i %i 0 0 0 %i 0 %s", x, y, rotation, height, orEmpty(digits)));
}

int32_t ParallelPrinter::printTicket() {
    return lpt_.command(port_.printerSettings.metamorphosis ? "I 4" : "I 0");
}

int32_t ParallelPrinter::printTicketVerify(int32_t p1, int32_t p2, int32_t side, int32_t p4,
                                           int32_t p5, const char* text) {
    return lpt_.command(lpt::format("IB %i %i %i %i %i %s", p1, p2, side, p4, p5, orEmpty(text)),
                        lpt::kLongStatusWait);
}

int32_t ParallelPrinter::eraseTicket(int32_t mode, int32_t from, int32_t to) {
    // With from < to, mode selects 3 or 2 and the bounds are sent; otherwise only 1 or 0 goes out.
    // For example, mode 1 with from 5 and to 5 sends "KC 1".
    const std::string command = from < to ? lpt::format("KC %i %i %i", mode ? 3 : 2, from, to)
                                          : lpt::format("KC %i", mode ? 1 : 0);
    return lpt_.command(command);
}

}  // namespace zr
