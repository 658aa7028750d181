// CPrinterDriver: printer commands on the raw channel, answers, waits, and
// moving tickets.
//
//   host -> printer   ESC <command text> CR          (ZR_WritePort)
//   printer -> host   <answer> CR or 0              (ZR_ReadLPTBuffer)
//
// Devices without a raw channel (serial devices, Inkora Max, no port) skip
// the commands: they answer 0 and send nothing.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <zorlink32.h>

#include "card_printer.h"
#include "common/clock.h"
#include "library_state.h"
#include "vendrix/printer_driver.h"

namespace {

constexpr int32_t kReadySteps = 10;           // status poll every 10 ms
constexpr int32_t kPositionSteps = 20;        // print-position poll every 20 ms
constexpr int32_t kPositionFromTray = 3200;   // ms
constexpr int32_t kPositionManual = 4000;     // ms
constexpr int32_t kReadPause = 20;            // ms between empty reads
constexpr int32_t kMinReadWait = 10;          // ZR_ReadLPTBuffer needs a wait
constexpr int kDrainReads = 50;
constexpr int kQuietReads = 2;
constexpr int32_t kCommandWait = 100;
constexpr int32_t kHeadWait = 1000;
constexpr int32_t kCardMoveSettle = 600;
constexpr int32_t kNoMemoryExtension = 8104;
constexpr uint8_t kNotBusy = 0x80;

}  // namespace

int32_t CPrinterDriver::SendBuffer(const char* text, int32_t length) {
    if (!HasRawChannel()) return 0;
    if (!open_) return VX_E_SEND;
    if (length < 0) length = static_cast<int32_t>(std::strlen(text));
    ZR_SwitchReadomat(comm_, 0);
    const int32_t r = ZR_WritePort(comm_, text, length);
    return r < 0 ? r : 0;
}

int32_t CPrinterDriver::SendBufferData(const void* data, int32_t length) {
    if (!HasRawChannel()) return 0;
    if (!open_) return VX_E_SEND;
    return ZR_WritePort(comm_, data, length);
}

int32_t CPrinterDriver::SendCommand(const char* format, ...) {
    char text[512];
    text[0] = '\x1b';
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + 1, sizeof text - 2, format, args);
    va_end(args);
    if (n < 0) return VX_E_SEND;
    const std::size_t length = std::strlen(text);
    text[length] = '\r';
    return SendBuffer(text, static_cast<int32_t>(length + 1));
}

int32_t CPrinterDriver::ErrorStatus() {
    return ZR_GetErrorStatus(comm_);
}

// The device library asks for the printer's status once more after reading
// it and leaves that answer unread; it may still be on its way. Before a
// query, take whatever comes until the line has stayed quiet for a moment.
void CPrinterDriver::DrainInput() {
    uint8_t scratch[256];
    int quiet = 0;
    for (int i = 0; i < kDrainReads && quiet < kQuietReads; ++i) {
        const int32_t n = ZR_ReadLPTBuffer(comm_, scratch, sizeof scratch, kMinReadWait);
        if (n < 0) break;
        quiet = n > 0 ? 0 : quiet + 1;
    }
}

namespace {

bool IsAnswerEnd(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

// Of several answers that came together the last complete one counts (an
// answer without its end counts when nothing else came): moved to the
// start of the buffer and terminated; its length.
int32_t LastAnswer(char* buffer, int32_t length) {
    int32_t end = length;
    while (end > 0 && IsAnswerEnd(buffer[end - 1])) --end;
    if (end == length && std::any_of(buffer, buffer + length, IsAnswerEnd)) {
        // The last line has no end yet: take the one before it.
        while (end > 0 && !IsAnswerEnd(buffer[end - 1])) --end;
        while (end > 0 && IsAnswerEnd(buffer[end - 1])) --end;
    }
    int32_t begin = end;
    while (begin > 0 && !IsAnswerEnd(buffer[begin - 1])) --begin;
    std::memmove(buffer, buffer + begin, static_cast<std::size_t>(end - begin));
    buffer[end - begin] = '\0';
    return end - begin;
}

}  // namespace

int32_t CPrinterDriver::ReadBuffer(char* buffer, int32_t size, int32_t timeoutMs) {
    int32_t received = 0;
    int32_t counted = 0;
    bool ended = false;
    while (received < size) {
        // Each read may wait for the rest of the time; only the pauses
        // between empty reads are counted against it. Once an answer has
        // ended, only a moment more, for an answer right behind it.
        const int32_t wait = ended ? kMinReadWait : std::max(kMinReadWait, timeoutMs - counted);
        const int32_t n = ZR_ReadLPTBuffer(comm_, buffer + received, size - received, wait);
        if (n < 0) return n;
        if (n == 0) {
            if (ended) break;
            vendrix::State().clock->Sleep(kReadPause);
            counted += kReadPause;
            if (counted >= timeoutMs) {
                SetLastErrorText("<<< Printer timeout >>>");
                return VX_E_NO_ANSWER;
            }
            continue;
        }
        ended = ended || std::any_of(buffer + received, buffer + received + n, IsAnswerEnd);
        received += n;
    }
    return LastAnswer(buffer, received);
}

int32_t CPrinterDriver::WaitForReady(int32_t timeoutMs, int32_t action, int32_t value) {
    // A printer without a status to ask (no raw channel) counts as ready,
    // as the device library's own wait has it.
    if (outputType_ != 0 || !HasRawChannel()) return 0;
    const int64_t start = vendrix::State().clock->SteadyMs();
    bool aborted = false;
    for (;;) {
        if (ZR_GetPrinterStatus(comm_) & kNotBusy) return aborted ? VX_E_ABORTED : 0;
        const int64_t waited = vendrix::State().clock->SteadyMs() - start;
        if (waited >= timeoutMs) {
            SetLastErrorText("<<< Printer not ready >>>");
            return VX_E_NOT_READY;
        }
        if (action != kNoAction) {
            if (aborted) {
                if (progress_) progress_(PR_ABORTING, value, 0);
            } else if (Report(action, value, waited) == 0) {
                SetLastErrorText("<<< command aborted >>>");
                aborted = true;
            }
        }
        vendrix::State().clock->Sleep(kReadySteps);
    }
}

int32_t CPrinterDriver::WaitForPrintPosition() {
    if (inPrintPosition_ || !speedOptimizing_) return 0;
    const int64_t limit = trayUsed_ ? kPositionFromTray : kPositionManual;
    for (;;) {
        if (ZR_IsInPrintingPosition(comm_) == 1) {
            inPrintPosition_ = true;
            return 0;
        }
        if (vendrix::State().clock->SteadyMs() - printPositionTick_ >= limit) return VX_E_PRINT_POSITION;
        vendrix::State().clock->Sleep(kPositionSteps);
    }
}

int32_t CPrinterDriver::ChooseTray(int32_t tray, int32_t wait) {
    tray_ = tray;
    const int32_t r = ZR_ChooseTray(comm_, tray, wait);
    if (r < 0 || !wait || !speedOptimizing_ || IsInkoraMax()) return r;
    // A ticket is on its way from the tray.
    inPrintPosition_ = false;
    trayUsed_ = true;
    printPositionTick_ = vendrix::State().clock->SteadyMs();
    return WaitForPrintPosition();
}

int32_t CPrinterDriver::GetTicket(int32_t tray) {
    inPrintPosition_ = false;
    trayUsed_ = tray != 0;
    return ZR_GetTicket(comm_, tray);
}

int32_t CPrinterDriver::ExitTicket() {
    inPrintPosition_ = false;
    return IsOpos() ? ZRO_ExitTicket(comm_) : ZR_ExitTicket(comm_);
}

int32_t CPrinterDriver::ExitTicketEx(int32_t mode) {
    inPrintPosition_ = false;
    return ZR_ExitTicketEx(comm_, mode);
}

int32_t CPrinterDriver::MoveTicket(int32_t steps, int32_t flag) {
    if (steps < 1) return 0;
    // A card printer has no link of its own (a device without a port,
    // which the device library takes for a reader).
    if (cardPrinter_) return MoveCard(steps, flag);
    if (IsReadomat(comm_) == 1) return 0;
    WaitForReady(kCommandWait);
    const int32_t r = SendCommand("MM %i %i", steps, flag);
    return r < 0 ? r : ErrorStatus();
}

int32_t CPrinterDriver::DropHead() {
    if (IsReadomat(comm_) == 1) return 0;
    WaitForReady(kHeadWait);
    const int32_t r = SendCommand("!M");
    return r < 0 ? r : ErrorStatus();
}

int32_t CPrinterDriver::LiftHead() {
    if (IsReadomat(comm_) == 1) return 0;
    WaitForReady(kHeadWait);
    const int32_t r = SendCommand("!D");
    return r < 0 ? r : ErrorStatus();
}

int32_t CPrinterDriver::ClearBlack() {
    if (IsInkoraMax()) return ZR_ClearLayer(comm_);
    const int32_t r = SendCommand("F");
    return r < 0 ? r : ErrorStatus();
}

int32_t CPrinterDriver::IsMemoryExtension() {
    if (ErrorStatus() != 0 || SendCommand("V_20") < 0) return kMemoryUnknown;
    const int32_t status = ErrorStatus();
    if (status == 0) return 1;
    return status == kNoMemoryExtension ? 0 : kMemoryUnknown;
}

int32_t CPrinterDriver::TakeCard() {
    if (!cardPrinter_) return VX_E_NO_OUTPUT;
    return cardPrinter_->SendCommand("\x1bMS\r", nullptr) ? 0 : VX_E_PRINT_POSITION;
}

int32_t CPrinterDriver::EjectCard() {
    if (!cardPrinter_) return VX_E_NO_OUTPUT;
    return cardPrinter_->EjectCard(nullptr) ? 0 : VX_E_PRINT_POSITION;
}

int32_t CPrinterDriver::MoveCard(int32_t steps, int32_t flag) {
    const auto port = vendrix::RawPort::Open(portName_);
    if (!port) return VX_E_OPEN;
    if (steps > 0) {
        char text[48];
        std::snprintf(text, sizeof text, flag ? "\x1bMM %i 1\r\n" : "\x1bMM %i\r\n", steps);
        if (!port->Write(text)) return VX_E_OUTPUT_WRITE;
    }
    // The card printer takes a moment to move before it hears the next command.
    vendrix::State().clock->Sleep(kCardMoveSettle);
    return 0;
}
