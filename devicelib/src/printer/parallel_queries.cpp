// Parallel printers: settings and queries. Queries ("KA n", "KP", "KU 1",
// "KV n" ...) read one answer of up to 32 bytes within 100 ms.
#include <algorithm>
#include <cstring>

#include "frame/settings.h"
#include "printer/lpt_answer.h"
#include "printer/parallel_printer.h"

namespace zr {

namespace {
constexpr int32_t kResistanceSettle = 1200;
constexpr int32_t kResistanceWait = 1000;
constexpr int32_t kBarcodeWait = 5000;
constexpr int32_t kVersionBufferMin = 20;
constexpr int32_t kDateBufferMin = 40;

// Removes every trailing CR and LF, so an answer made only of line ends becomes empty.
void trimLineEnd(std::string& text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
}
}  // namespace

int32_t ParallelPrinter::numberQuery(const char* query) {
    std::string answer;
    const int32_t r = lpt_.query(query, answer);
    // A failed query returns its error; otherwise the result is the decimal number read from the
    // answer.
    return r < 0 ? r : lpt::decimal(answer);
}

int32_t ParallelPrinter::answerQuery(const char* query, int32_t expected, std::string& answer) {
    const int32_t r = lpt_.query(query, answer);
    if (r < 0) return r;
    return lpt::decimal(answer) == expected ? ZR_OK : ZR_E_SERIAL_ZERO;
}

int32_t ParallelPrinter::answerThenStatus(const std::string& command, int32_t* value) {
    std::string answer;
    const int32_t r = lpt_.query(command, answer);
    if (r < 0) return r;
    if (value) *value = lpt::decimal(answer);
    return lpt_.errorStatus(lpt::kStatusWait);
}

int32_t ParallelPrinter::setStrobe(Strobe which, int32_t value) {
    // Erase and MM times go up to 150 only; the value stays stored for a
    // USB printer all the same.
    if (which != Strobe::Print && value > kEraseStrobeMax) return ZR_E_PRINTER_VALUE;
    // Indexed by the Strobe value, so these four entries, and the four queries in strobe() below,
    // must keep the enum's order.
    static constexpr const char* kCommands[] = {"+L %i", "+D %i", "+M %i", "+N %i"};
    return lpt_.command(lpt::format(kCommands[static_cast<int>(which)], value));
}

int32_t ParallelPrinter::strobe(Strobe which) {
    static constexpr const char* kQueries[] = {"KA 1", "KA 2", "KA 5", "KA 6"};
    return numberQuery(kQueries[static_cast<int>(which)]);
}

int32_t ParallelPrinter::setPreheating(int32_t value) {
    return answerThenStatus(lpt::format("KH %i", value), nullptr);
}

int32_t ParallelPrinter::headTemperature() {
    std::string answer;
    int32_t r = lpt_.query("KA 4", answer);
    if (r < 0) return r;
    int32_t value = lpt::decimal(answer);
    if (value == 0) {
        // The first answer after a cold start can be 0: the next one counts.
        r = lpt_.readAnswer(answer, lpt::kQueryAnswerSize, lpt::kQueryAnswerWait);
        if (r < 0) return r;
        value = lpt::decimal(answer);
    }
    return value;
}

int32_t ParallelPrinter::headResistances(int32_t* values, int32_t count) {
    int32_t r = lpt_.readyForQuery();
    if (r < 0) return r;
    r = lpt_.send("KT");
    if (r < 0) return r;
    // The answer is read only after a fixed 1.2 s pause, then whatever arrives within 1 s, up to
    // 512 bytes.
    sleepMs(kResistanceSettle);
    uint8_t bytes[512];
    const int32_t n = lpt_.readRaw(bytes, sizeof bytes, kResistanceWait);
    if (n < 0) return n;
    const int32_t stored = values ? std::min(n, count) : 0;
    // Each byte is stored as a signed value, so 0xF6 becomes -10. With null values nothing is
    // stored and 0 is returned; otherwise at most count values are stored.
    for (int32_t i = 0; i < stored; ++i) values[i] = static_cast<int8_t>(bytes[i]);
    return stored;
}

int32_t ParallelPrinter::ticketPosition() {
    std::string answer;
    const int32_t r = answerQuery("KP", lpt::kPositionAnswer, answer);
    // Answer values at positions 5 and 7 combine as 2*a+b, so 1 and 0 give 2.
    return r < 0 ? r : 2 * lpt::valueAt(answer, 5) + lpt::valueAt(answer, 7);
}

int32_t ParallelPrinter::inPrintingPosition() {
    std::string answer;
    const int32_t r = answerQuery("KP 1", lpt::kPositionAnswer, answer);
    return r < 0 ? r : lpt::valueAt(answer, 5);
}

int32_t ParallelPrinter::printerProperty() {
    std::string answer;
    const int32_t r = answerQuery("KU 1", lpt::kPropertyAnswer, answer);
    return r < 0 ? r : lpt::valueAt(answer, 5);
}

int32_t ParallelPrinter::isBarcodeScanner() {
    int32_t value = 0;
    const int32_t r = answerThenStatus("KS", &value);
    // A nonzero error status wins over the value; the KS answer is returned only when the status
    // is 0.
    return r != 0 ? r : value;
}

// 1 with the memory extension, 0 without; any failure reads as -1.
int32_t ParallelPrinter::hasMemoryExtension() {
    // A nonzero error status before the command already counts as failure, so V_20 is never sent
    // then.
    if (lpt_.errorStatus(lpt::kStatusWait) != 0) return ZR_E_HANDLE;
    const int32_t r = lpt_.command("V_20");
    if (r == 0) return 1;
    if (r == lpt::kNoMemoryExtension) return 0;
    return ZR_E_HANDLE;
}

int32_t ParallelPrinter::pollVersion(char* buffer, int32_t size, int32_t which) {
    // A null buffer or fewer than 20 bytes gives one error, 20 to 39 bytes another; only 40 or
    // more reaches the printer.
    if (!buffer || size < kVersionBufferMin) return ZR_E_TOO_LONG;
    if (size < kDateBufferMin) return ZR_E_UNEXPECTED;
    std::string answer;
    const std::string command = which == -1 ? std::string("?D") : lpt::format("KV %i", which);
    const int32_t r = lpt_.query(command, answer);
    if (r < 0) return r;
    trimLineEnd(answer);
    // At most size-1 bytes are copied so the terminator always fits; with size 40, a 50-byte
    // answer keeps 39.
    const size_t n = std::min(answer.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, answer.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

int32_t ParallelPrinter::readBarcode(int32_t a, int32_t b, int32_t c, int32_t d, char* buffer,
                                     int32_t size) {
    if (!buffer || size < 1) return ZR_E_TOO_LONG;
    int32_t r = lpt_.readyForQuery();
    if (r < 0) return r;
    // The parameters go out in the order a, d, b, c.
    r = lpt_.send(lpt::format("KX %i %i %i %i", a, d, b, c));
    if (r < 0) return r;
    r = lpt_.send("KE");
    if (r < 0) return r;
    std::string answer;
    // c limits the answer length, raised to at least 1, and the read may take up to 5 s.
    r = lpt_.readAnswer(answer, std::max(c, 1), kBarcodeWait);
    if (r < 0) return r;
    const int32_t number = lpt::decimal(answer);
    // Any other answer number is an error: its text, without line ends, becomes the error text,
    // and the number is mapped to the result.
    if (number != lpt::kBarcodeAnswer) {
        std::string text = answer;
        trimLineEnd(text);
        lpt_.setErrorText(text);
        return lpt::errorResult(number);
    }
    // The payload is the answer less 6 framing bytes, copied from offset 5; a 16-byte answer gives
    // 10 characters, bytes 5..14.
    const int32_t length = static_cast<int32_t>(answer.size()) - 6;
    if (length < 0) return ZR_E_TOO_LONG;
    // Rejected when the payload exceeds c-6, or when it would leave no room for the terminator in
    // buffer.
    if (c - 6 < length || length >= size) return ZR_E_TOO_LONG;
    std::memcpy(buffer, answer.data() + 5, static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

}  // namespace zr
