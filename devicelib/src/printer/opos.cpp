// OPOS printers: coders behind a serial port in OPOS mode, driven by link
// commands (binary frames).
//
//   "@" 'I'                       print the layer
//   "@" 'F' / "@" 'f'             clear the layer / erase the ticket
//   "@" 'O'                       eject (reading device 20 only)
//   "@" 'T' xH xL yH yL a b 0 c 1 text CR LF 0        text
//   "@" 'B' xH xL yH yL a 0 0 0 hH hL 0 0 digits CR 0  barcode
//   "a" on                        preheating
//   "c"  -> status, temperature, operating temperature reached
//   "T"  -> ticket status
#include <cstring>
#include <vector>

#include "printer/opos_printer.h"
#include "printer/printer_call.h"
#include "printer/printer_text.h"

using namespace zr;
using zr::device::Data;
using zr::device::negativeOrZero;
using zr::device::transaction;

namespace {

constexpr int32_t kPrintAckWait = 2000;
constexpr int32_t kBarcodeAckWait = 1000;
constexpr int32_t kOperatingTemperature = 57;

// Runs body for a port in OPOS mode; 0 at once otherwise.
template <typename F>
int32_t oposCall(int32_t handle, F&& body) noexcept {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (!port->link.opos) return 0;
    return device::guarded([&] { return body(*port); });
}

// Holds the acknowledgement wait at `ms` for one call.
class AckWait {
  public:
    AckWait(ZRPort& port, int32_t ms) : port_(port), saved_(port.link.ackMs) {
        port.link.ackMs = ms;
    }
    ~AckWait() { port_.link.ackMs = saved_; }
    AckWait(const AckWait&) = delete;
    AckWait& operator=(const AckWait&) = delete;

  private:
    ZRPort& port_;
    int32_t saved_;
};

int32_t printerCommand(int32_t handle, ZRPort& port, std::vector<uint8_t> data, int32_t answerMs) {
    return negativeOrZero(transaction(handle, port, '@', data, answerMs));
}

void put16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// "c": answer byte `index` (1 temperature, 2 operating temperature reached).
int32_t temperatureByte(int32_t handle, ZRPort& port, int index) {
    const int32_t r = transaction(handle, port, 'c', {}, port.link.answerMs);
    return r < 0 ? r : port.answer.data[index];
}

}  // namespace

extern "C" {

ZR_API int32_t ZRO_Print(int32_t handle) {
    return oposCall(handle, [&](ZRPort& port) {
        AckWait wait(port, kPrintAckWait);
        return printerCommand(handle, port, {'I'}, port.link.answerMs * 5);
    });
}

ZR_API int32_t ZRO_ClearLayer(int32_t handle) {
    return oposCall(handle, [&](ZRPort& port) {
        return printerCommand(handle, port, {'F'}, port.link.answerMs);
    });
}

ZR_API int32_t ZRO_EraseTicket(int32_t handle) {
    return oposCall(handle, [&](ZRPort& port) {
        return printerCommand(handle, port, {'f'}, port.link.answerMs * 3);
    });
}

ZR_API int32_t ZRO_ExitTicket(int32_t handle) {
    return oposCall(handle, [&](ZRPort& port) -> int32_t {
        if (port.reader.readingDevice != kOposEjectReadingDevice) return 0;
        return printerCommand(handle, port, {'O'}, port.link.answerMs);
    });
}

ZR_API int32_t ZRO_SetPreheating(int32_t handle, int32_t on) {
    return oposCall(handle, [&](ZRPort& port) {
        const uint8_t data[1] = {static_cast<uint8_t>(on ? 1 : 0)};
        return negativeOrZero(transaction(handle, port, 'a', data, port.link.answerMs));
    });
}

ZR_API int32_t ZRO_GetHeadTemperature(int32_t handle) {
    return oposCall(handle, [&](ZRPort& port) { return temperatureByte(handle, port, 1); });
}

ZR_API int32_t ZRO_HasOperatingTemperature(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    if (port->link.opos) {
        return device::guarded([&] { return temperatureByte(handle, *port, 2); });
    }
    if (port->connection.portNumber < kFirstParallelPort) return 0;
    const int32_t temperature = ZR_GetHeadTemperature(handle);
    if (temperature < 0) return temperature;
    return temperature >= kOperatingTemperature ? 1 : 0;
}

// Every kind answers: a reader always has a ticket, a printer tells
// whether one stands in the printing position.
ZR_API int32_t ZRO_GetTicketStatus(int32_t handle) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    return device::guarded([&] { return port->printer->ticketStatus(); });
}

ZR_API int32_t ZRO_DrawText(int32_t handle, int32_t x, int32_t y, int32_t a, int32_t b, int32_t c,
                            const char* text) {
    return oposCall(handle, [&](ZRPort& port) {
        std::vector<uint8_t> data{'T'};
        put16(data, x);
        put16(data, y);
        data.insert(data.end(), {static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0,
                                 static_cast<uint8_t>(c), 1});
        const size_t length = text ? std::strlen(text) : 0;
        data.insert(data.end(), text, text + length);
        data.insert(data.end(), {'\r', '\n', 0});
        return printerCommand(handle, port, std::move(data), port.link.answerMs);
    });
}

ZR_API int32_t ZRO_DrawBarcode(int32_t handle, int32_t x, int32_t y, int32_t a, int32_t height,
                               const char* digits) {
    return oposCall(handle, [&](ZRPort& port) -> int32_t {
        if (const int32_t r = checkBarcodeDigits(digits)) return r;
        const char* d = orEmpty(digits);
        const size_t length = std::strlen(d);
        std::vector<uint8_t> data{'B'};
        put16(data, x);
        put16(data, y);
        data.insert(data.end(), {static_cast<uint8_t>(a), 0, 0, 0});
        put16(data, height);
        data.insert(data.end(), {0, 0});
        data.insert(data.end(), d, d + length);
        data.insert(data.end(), {'\r', 0});
        AckWait wait(port, kBarcodeAckWait);
        return printerCommand(handle, port, std::move(data), port.link.answerMs);
    });
}

}  // extern "C"
