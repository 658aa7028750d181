// The conversation with a printer on the parallel port's raw channel.
//
//   host -> printer   ESC <command text> CR        (ZR_WritePort)
//   printer -> host   <decimal number>[ values] CR (ZR_ReadPort, reverse channel)
//
// The reverse channel of a real printer hands over the answer to the most
// recent command: an answer nobody read is replaced by the next one. On a
// stream (pseudo-terminal, FIFO, plain file) unread answers would pile up,
// so input still waiting is dropped before a command whose answer is read,
// and of several answers that arrive together the last one counts. The
// readiness "KE" in front of a query is answered too: that answer is read
// and dropped before the query goes out, as on a stream it may still be on
// its way when the input is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/records.h"

namespace zr::lpt {

inline constexpr int32_t kCommandWait = 1000;      // readiness wait before each command
inline constexpr int32_t kStatusWait = 10000;      // ZR_GetErrorStatus
inline constexpr int32_t kLongStatusWait = 13000;  // after printing and test cards
inline constexpr int32_t kNoStatus = -1;           // a command whose status is not read
inline constexpr int32_t kQueryAnswerWait = 100;
inline constexpr int32_t kReadyAnswerWait = 500;  // the answer to the "KE" in front of a query
inline constexpr int32_t kQueryAnswerSize = 32;
inline constexpr int kErrorTextSize = 64;

// One printer's channel: the port it talks through and the text of the
// printer's last error. Lives as long as the port (see PrinterBackend).
class Channel {
  public:
    explicit Channel(ZRPort& port) : port_(port) {}

    // Status byte: bit 7 set when not busy, bit 4 set when selected.
    int32_t statusByte();
    // Polls the status every 10 ms until the printer is not busy;
    // ZR_E_PRINTER_READY after ms (at once when ms is below 1).
    int32_t waitUntilReady(int32_t ms);
    // ESC text CR; 0, or ZR_E_PRINTER_WRITE with the error text "LPT write error".
    int32_t send(std::string_view text);
    // Drops answers nobody read.
    void dropInput();
    // Reads one answer of up to `size` bytes within ms: 0 bytes when none
    // came, a negative code when reading failed. A trailing CR/LF stays in
    // the text; when several answers came, the last complete one is kept.
    int32_t readAnswer(std::string& answer, int32_t size, int32_t ms);
    // Raw bytes: whatever arrives within ms, up to size, without line rules.
    int32_t readRaw(uint8_t* buffer, int32_t size, int32_t ms);

    // The error status loop (ZR_GetErrorStatusTimed on a parallel printer).
    int32_t errorStatus(int32_t ms);
    // Readiness wait (ms) followed by "KE", as every command starts.
    int32_t waitForReady(int32_t ms);
    // A printing command: wait up to 1000 ms with "KE", send, then the
    // error status within statusMs (none with kNoStatus).
    int32_t command(std::string_view text, int32_t statusMs = kStatusWait);
    // Readiness wait with "KE" as in front of a query, then the answers
    // waiting or on their way (that of this "KE" included) are dropped.
    int32_t readyForQuery();
    // A query: readyForQuery, send, read one answer (32 bytes, 100 ms).
    int32_t query(std::string_view text, std::string& answer);

    void setErrorText(std::string_view text);
    const char* errorText() const { return errorText_; }

  private:
    int32_t handle() const { return port_.handle; }
    bool redirected() const { return port_.connection.redirectHandle != 0; }

    ZRPort& port_;
    char errorText_[kErrorTextSize] = {};
};

// printf into a std::string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zr::lpt
