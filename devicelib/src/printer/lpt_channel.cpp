/*
 * Carries out the printer conversation on a parallel port: each command goes out as ESC text CR
 * through ZR_WritePort, and answers are polled through ZR_ReadPort. command and query both start
 * with waitForReady, which polls the status byte until the printer is not busy and then sends
 * "KE"; query also drops stale input and the answer to that "KE" before sending. errorStatus
 * repeats the "KE" exchange while the printer answers busy and keeps the printer's message as the
 * channel's error text. With redirected output every wait and read is skipped.
 */
#include "printer/lpt_channel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/settings.h"
#include "port/parallel_transport.h"
#include "printer/lpt_answer.h"

namespace zr::lpt {

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kSelected = 0x10;
constexpr int32_t kStatusAnswerSize = 64;
constexpr int32_t kStatusAnswerWait = 10000;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The last complete answer of what arrived (an answer still without its
// CR counts when nothing else came).
std::string lastAnswer(const std::string& received) {
    // Trailing line ends are stripped first, then the scan goes back to the previous line end;
    // e.g. "0\r8004\r" yields "8004\r", its CR kept.
    size_t end = received.size();
    while (end > 0 && isLineEnd(received[end - 1])) --end;
    if (end == 0) return received;
    size_t begin = end;
    while (begin > 0 && !isLineEnd(received[begin - 1])) --begin;
    return received.substr(begin);
}

// Removes trailing CR, LF and spaces so the stored error text holds only the message.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isLineEnd(text.back()) || text.back() == ' ')) text.remove_suffix(1);
    return text;
}
}  // namespace

std::string format(const char* pattern, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return {};
    // Output that fits the 1024-byte stack buffer is returned directly; otherwise n is the needed
    // length and the arguments are restarted to format again into a string of n+1, whose
    // terminator is then cut off.
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_start(args, pattern);
    std::vsnprintf(out.data(), out.size(), pattern, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}

void Channel::setErrorText(std::string_view text) {
    // Longer texts are cut to 63 characters so the terminator always fits.
    const size_t n = std::min(text.size(), sizeof errorText_ - 1);
    std::memcpy(errorText_, text.data(), n);
    errorText_[n] = '\0';
}

int32_t Channel::statusByte() {
    if (ParallelTransport* parallel = parallelOf(port_.connection.transport.get())) {
        if (parallel->hasRegisters()) parallel->writeControl(0x0C);
        const int32_t status = parallel->readStatus();
        // A status that cannot be read counts as busy: the wait runs out.
        return status < 0 ? 0 : (status & 0xFF);
    }
    // No parallel device behind the port (a user transport, or closed):
    // nothing to ask, it reads as ready and selected.
    return kNotBusy | kSelected;
}

int32_t Channel::waitUntilReady(int32_t ms) {
    // Checks every 10 ms, so ms 1000 allows up to 100 status reads; ms below 1 fails without
    // reading.
    for (int32_t waited = 0; waited < ms; waited += 10) {
        if (statusByte() & kNotBusy) return 0;
        sleepMs(10);
    }
    return ZR_E_PRINTER_READY;
}

int32_t Channel::send(std::string_view text) {
    std::string bytes;
    // Two extra bytes for the ESC in front and the CR behind.
    bytes.reserve(text.size() + 2);
    bytes.push_back(static_cast<char>(kEsc));
    bytes.append(text);
    bytes.push_back(static_cast<char>(kCr));
    if (ZR_WritePort(handle(), bytes.data(), static_cast<int32_t>(bytes.size())) != 0) {
        setErrorText("LPT write error");
        return ZR_E_PRINTER_WRITE;
    }
    return 0;
}

void Channel::dropInput() {
    uint8_t scratch[256];
    // Reads at most 64 chunks of 256 bytes and stops at the first read that returns nothing or
    // fails.
    for (int i = 0; i < 64 && ZR_ReadPort(handle(), scratch, sizeof scratch) > 0; ++i) {
    }
}

int32_t Channel::readAnswer(std::string& answer, int32_t size, int32_t ms) {
    std::string received;
    uint8_t chunk[256];
    const uint32_t start = tickMs();
    int32_t quietAfterLine = 0;
    while (static_cast<int32_t>(received.size()) < size) {
        // Each read is capped by the chunk and by what is left of `size`, so received never
        // exceeds it.
        const int32_t room =
            std::min<int32_t>(sizeof chunk, size - static_cast<int32_t>(received.size()));
        const int32_t n = ZR_ReadPort(handle(), chunk, room);
        if (n < 0) return n;
        if (n > 0) {
            received.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(n));
            quietAfterLine = 0;
            continue;
        }
        // A complete answer counts once the line has stayed quiet a moment,
        // so that an answer arriving right behind a stale one wins.
        if (!received.empty() && isLineEnd(received.back()) && ++quietAfterLine >= 8) break;
        // The time limit is checked only when nothing arrived, so a steady flow of bytes runs
        // until `size` is reached.
        if (static_cast<int32_t>(tickMs() - start) >= ms) break;
        sleepMs(1);
    }
    answer = lastAnswer(received);
    return static_cast<int32_t>(answer.size());
}

int32_t Channel::readRaw(uint8_t* buffer, int32_t size, int32_t ms) {
    const uint32_t start = tickMs();
    int32_t count = 0;
    int32_t quiet = 0;
    while (count < size) {
        const int32_t n = ZR_ReadPort(handle(), buffer + count, size - count);
        if (n < 0) return n;
        if (n > 0) {
            count += n;
            quiet = 0;
            continue;
        }
        // Once bytes have come, five empty polls in a row end the read before the time limit.
        if (count > 0 && ++quiet >= 5) break;
        if (static_cast<int32_t>(tickMs() - start) >= ms) break;
        sleepMs(1);
    }
    return count;
}

int32_t Channel::errorStatus(int32_t ms) {
    if (redirected()) return 0;  // output goes to a file: nobody answers
    setErrorText("generic printer error");
    const uint32_t start = tickMs();
    for (;;) {
        // A printer that keeps answering "busy" gets no more than ms in all.
        const int32_t left = ms - static_cast<int32_t>(tickMs() - start);
        // The readiness wait gets only the time left, so ms bounds the whole loop, busy repeats
        // included.
        if (left <= 0 || waitUntilReady(left) != 0) {
            setErrorText("printer timed out");
            return ZR_E_PRINTER_READY;
        }
        // Stale answers are dropped first, so the read below sees the answer to this "KE".
        dropInput();
        if (send("KE") != 0) return ZR_E_PRINTER_WRITE;
        sleepMs(10);
        std::string answer;
        const int32_t read = readAnswer(answer, kStatusAnswerSize, kStatusAnswerWait);
        // A second "KE" follows the read; its result is not checked.
        send("KE");
        if (read == 0) {
            // No answer at all is a read failure, not a "0 = no error".
            setErrorText(format("LPT read error %i", ZR_E_READ));
            return ZR_E_READ;
        }
        if (read < 0) {
            setErrorText(format("LPT read error %i", read));
            return read;
        }
        // Only the leading number counts; e.g. "1234 paper jam\r" gives 1234, the error text "1234
        // paper jam", and statusResult(1234).
        const int32_t number = decimal(answer);
        if (number == kBusy) continue;
        if (number == kNoError) return 0;
        setErrorText(trimmed(answer));
        return statusResult(number);
    }
}

int32_t Channel::waitForReady(int32_t ms) {
    if (redirected()) return 0;
    if (waitUntilReady(ms) != 0) return ZR_E_PRINTER_READY;
    return send("KE");
}

int32_t Channel::command(std::string_view text, int32_t statusMs) {
    int32_t r = waitForReady(kCommandWait);
    if (r < 0) return r;
    r = send(text);
    // With statusMs below 0 (kNoStatus) the send result is returned and no status is read.
    if (r < 0 || statusMs < 0) return r;
    return errorStatus(statusMs);
}

int32_t Channel::readyForQuery() {
    dropInput();
    const int32_t r = waitForReady(kCommandWait);
    // Redirected output returns r, the 0 from waitForReady, with no read.
    if (r < 0 || redirected()) return r;  // output to a file sends no "KE"
    std::string ignored;
    const int32_t read = readAnswer(ignored, kStatusAnswerSize, kReadyAnswerWait);
    // The answer to the "KE" is discarded; only a read failure matters, and no answer at all is
    // not an error.
    return read < 0 ? read : 0;
}

int32_t Channel::query(std::string_view text, std::string& answer) {
    answer.clear();
    int32_t r = readyForQuery();
    if (r < 0) return r;
    r = send(text);
    if (r < 0) return r;
    // The result is the answer's length, 0 when nothing came within kQueryAnswerWait.
    return readAnswer(answer, kQueryAnswerSize, kQueryAnswerWait);
}

}  // namespace zr::lpt
