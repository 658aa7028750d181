// CPrinterDriver: contrast and intensity of the colour layers, head
// resistances, test card, firmware, and readying the printer for a ticket.
//
//   "+$C l v" / "+$L l v"   contrast / intensity of layer l (0 yellow ..
//                           4 transparent), value v 0..20
//   "KA 1 l" / "KA 2 l"     read them back; the answer is
//                             1..4 characters: one number (the black value)
//                             5 digits: one digit per layer
//                             else: up to five numbers separated by blanks
//   "KA 3" / "KT"           head resistance / all head resistances
//   "A n"                   test card, variant n
//   "KL" + data             firmware, sent in pieces of 1,000 bytes
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include <zorlink32.h>

#include "common/clock.h"
#include "library_state.h"
#include "output_file.h"
#include "vendrix/printer_driver.h"

namespace {

constexpr int32_t kLayers = 5;
constexpr int32_t kCommandWait = 100;
constexpr int32_t kSettingAnswerSize = 50;
constexpr int32_t kSettingAnswerWait = 50;
constexpr int32_t kResistancesPause = 1200;
constexpr int32_t kResistancesSize = 1000;
constexpr int32_t kResistancesWait = 1000;
constexpr int32_t kFirmwarePiece = 1000;
// A short answer of one number goes into this slot of the five values.
constexpr int32_t kBlackIndex = 3;

// The answer without its end (CR, LF, zero bytes, blanks).
std::string Trimmed(const char* answer, int32_t length) {
    std::string text(answer, static_cast<std::size_t>(length));
    // Cutting at the first zero byte drops whatever followed it; then trailing CR, LF and blanks
    // go.
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// Blank-separated numbers into values: how many.
int32_t ParseNumbers(const std::string& text, int32_t* values, int32_t count) {
    const char* p = text.c_str();
    int32_t n = 0;
    // strtol skips leading blanks; reading stops at the first token that is no number or after
    // count values, e.g. "12 7 x 3" gives 12 and 7 and returns 2.
    while (n < count) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        values[n++] = static_cast<int32_t>(v);
        p = end;
    }
    return n;
}

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Monochrome and metamorphose sliders as strobe times.
int32_t StrobeTime(int32_t slider) {
    // Slider 0 gives 50, 10 gives 100, 20 gives 150; values outside 0..20 are clamped to these
    // ends.
    return std::clamp((slider + 10) * 5, 50, 150);
}

}  // namespace

int32_t CPrinterDriver::ModifyContrast(int32_t layer, int32_t value, int32_t check) {
    WaitForReady(kCommandWait);
    // layer is 1-based here and sent 0-based: layer 1 sends "+$C 0 v". With check the printer's
    // error status is the result.
    const int32_t r = SendCommand("+$C %i %i", layer - 1, value);
    if (r < 0) return r;
    return check ? ErrorStatus() : 0;
}

int32_t CPrinterDriver::ModifyIntensity(int32_t layer, int32_t value, int32_t check) {
    WaitForReady(kCommandWait);
    const int32_t r = SendCommand("+$L %i %i", layer - 1, value);
    if (r < 0) return r;
    return check ? ErrorStatus() : 0;
}

int32_t CPrinterDriver::ReadContrast(int32_t* values) {
    return ReadSetting("KA 1", values);
}

int32_t CPrinterDriver::ReadIntensity(int32_t* values) {
    return ReadSetting("KA 2", values);
}

int32_t CPrinterDriver::ReadSetting(const char* query, int32_t* values) {
    // On entry values[0] holds the 1-based layer; all five values are then zeroed, so the caller
    // needs room for five and gets zeros without a raw channel.
    const int32_t layer = values[0];
    std::fill(values, values + kLayers, 0);
    if (!HasRawChannel()) return 0;
    WaitForReady(kCommandWait);
    // Drained first so an unread status answer is not taken for the reply.
    DrainInput();
    const int32_t sent = SendCommand("%s %i", query, layer - 1);
    if (sent < 0) return sent;
    vendrix::State().clock->Sleep(10);
    char answer[kSettingAnswerSize + 1] = {};
    const int32_t n = ReadBuffer(answer, kSettingAnswerSize, kSettingAnswerWait);
    if (n < 0) return n;
    const std::string text = Trimmed(answer, n);
    if (text.empty()) return VX_E_SETTING_READ;
    // "12" puts 12 into the black slot; "35791" gives 3, 5, 7, 9, 1; "1 2 3" has five characters
    // but not all digits, so it is parsed as numbers; values not given stay 0.
    if (text.size() <= 4) {
        values[kBlackIndex] = std::atoi(text.c_str());
    } else if (text.size() == 5 && AllDigits(text)) {
        for (int32_t i = 0; i < kLayers; ++i) values[i] = text[static_cast<std::size_t>(i)] - '0';
    } else {
        ParseNumbers(text, values, kLayers);
    }
    return 0;
}

int32_t CPrinterDriver::ReadHeadResistance() {
    if (!HasRawChannel()) return 0;
    DrainInput();
    const int32_t sent = SendCommand("KA 3");
    if (sent < 0) return sent;
    char answer[kSettingAnswerSize + 1] = {};
    const int32_t n = ReadBuffer(answer, kSettingAnswerSize, kSettingAnswerWait);
    if (n < 0) return n;
    // A read error comes back negative; an answer with no leading number gives 0.
    return std::atoi(Trimmed(answer, n).c_str());
}

int32_t CPrinterDriver::ReadHeadResistances(int32_t* values, int32_t count) {
    if (!HasRawChannel() || count < 1) return 0;
    DrainInput();
    const int32_t sent = SendCommand("KT");
    if (sent < 0) return sent;
    // The printer measures every element before it answers.
    vendrix::State().clock->Sleep(kResistancesPause);
    std::string answer(kResistancesSize + 1, '\0');
    const int32_t n = ReadBuffer(answer.data(), kResistancesSize, kResistancesWait);
    if (n < 0) return n;
    // Returns how many resistances were read, at most count.
    return ParseNumbers(Trimmed(answer.data(), n), values, count);
}

int32_t CPrinterDriver::SendLayerSettings(const PRINTER_SETUP& setup) {
    // Layers are 0-based here, unlike ModifyContrast; per layer intensity goes before contrast,
    // each after a wait for ready, and the first send error ends the loop.
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        WaitForReady(kCommandWait);
        int32_t r = SendCommand("+$L %i %i", layer, setup.intensity[layer]);
        if (r < 0) return r;
        WaitForReady(kCommandWait);
        r = SendCommand("+$C %i %i", layer, setup.contrast[layer]);
        if (r < 0) return r;
    }
    return 0;
}

int32_t CPrinterDriver::SendStrobeTimes(const PRINTER_SETUP& setup) {
    // All four strobe times are sent before any result is checked; the first negative one is
    // returned.
    const int32_t results[] = {
        ZR_SetStrobeTime(comm_, StrobeTime(setup.monoPrint)),
        ZR_SetEraseStrobeTime(comm_, StrobeTime(setup.monoErase)),
        ZR_SetMMPrintStrobeTime(comm_, StrobeTime(setup.metamorphosePrint)),
        ZR_SetMMEraseStrobeTime(comm_, StrobeTime(setup.metamorphoseErase)),
    };
    for (int32_t r : results)
        if (r < 0) return r;
    return 0;
}

int32_t CPrinterDriver::PrintTestCard(int32_t variant, const PRINTER_SETUP* setup) {
    WaitForReady(kCommandWait);
    // With a setup the layer values are sent first, so the test card uses them.
    if (setup) {
        const int32_t r = SendLayerSettings(*setup);
        if (r < 0) return r;
    }
    return SendCommand("A %i", variant);
}

int32_t CPrinterDriver::DownloadProgram(const uint8_t* data, int32_t length) {
    // A printer that reports an error status gets no firmware; that status is returned.
    const int32_t status = ErrorStatus();
    if (status != 0) return status;
    const int32_t r = SendCommand("KL");
    if (r < 0) return r;
    if (!open_) return VX_E_SEND;
    // Progress runs from 0 over 100 points across the byte count: 2,500 bytes go in pieces of
    // 1,000, 1,000 and 500 and report 40, 80 and 100.
    active_ = {0, 100, std::max(length, 1)};
    for (int32_t sent = 0; sent < length;) {
        const int32_t piece = std::min(kFirmwarePiece, length - sent);
        // Without a raw channel the pieces are only counted, so progress still reaches 100.
        if (HasRawChannel()) {
            const int32_t w = ZR_WritePort(comm_, data + sent, piece);
            if (w < 0) return w;
        }
        sent += piece;
        // Firmware is never cut short: the answer does not stop the load.
        Report(PR_DONE, 0, sent);
    }
    CheckProgress(PR_DONE, 0, 0xFFFF);
    return 0;
}

int32_t CPrinterDriver::BeginTicket(const PRINTER_SETUP* setup, int32_t mono) {
    // Each ticket starts from the requested progress window, whatever a firmware load left in
    // active_.
    active_ = requested_;
    if (outputType_ == kOutputToFile) {
        const auto path = vendrix::ChooseOutputFile();
        // With no file chosen the ticket gets 0 and no settings are sent.
        if (!path) return 0;
        // Any output file of an earlier ticket is closed before the new one opens.
        EndTicket();
        int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd == 0) {  // 0 would switch the file output off again
            // F_DUPFD_CLOEXEC with 1 gives the lowest free descriptor from 1 up.
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
            ::close(fd);
            fd = moved;
        }
        // A file that cannot be opened ends the ticket with 0.
        if (fd < 0) return 0;
        outputFile_ = fd;
        ZR_SetFileHandle(comm_, fd);
    }
    // An Inkora Max is ready at once: it gets no layer settings or strobe times.
    if (IsInkoraMax()) return 1;
    if (setup) {
        ErrorStatus();
        // mono sends the four monochrome sliders as strobe times; otherwise the ten layer values.
        const int32_t r = mono ? SendStrobeTimes(*setup) : SendLayerSettings(*setup);
        // A failed send gives 0; an output file opened above stays open until EndTicket.
        if (r < 0) return 0;
    }
    return 1;
}

int32_t CPrinterDriver::EndTicket() {
    // Without an open file nothing happens; otherwise the device is switched back from the file
    // with handle 0 before it is closed, and -1 marks none open, so a second call, as from the
    // destructor, does nothing.
    if (outputFile_ < 0) return 0;
    ZR_SetFileHandle(comm_, 0);
    ::close(outputFile_);
    outputFile_ = -1;
    return 0;
}
