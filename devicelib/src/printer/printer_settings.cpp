// Printer settings and queries.
//
// Strobe times are kept in the port whatever the printer: USB printers
// answer the getters from them and send them with every print; parallel
// printers get "+L/+D/+M/+N value", OPOS printers the link command
// "+" 'L'|'D' value 0. Parallel queries ("KA n", "KP", "KU 1", "KV n" ...)
// read one answer of up to 32 bytes within 100 ms.
#include <cstdio>
#include <cstring>

#include "frame/settings.h"
#include "printer/lpt_answer.h"
#include "printer/lpt_channel.h"
#include "printer/printer_call.h"
#include "printer/usb_packets.h"

using namespace zr;
namespace up = zr::usbprint;

namespace {

constexpr int32_t kStrobeMin = 50;
constexpr int32_t kStrobeMax = 250;
constexpr int32_t kParallelEraseMax = 150;
constexpr int32_t kUsbHeadTemperature = 57;

enum class Strobe { Print, Erase, MMPrint, MMErase };

int32_t& strobeField(ZRPort& port, Strobe which) {
    switch (which) {
        case Strobe::Print:
            return port.printerSettings.strobes.print;
        case Strobe::Erase:
            return port.printerSettings.strobes.erase;
        case Strobe::MMPrint:
            return port.printerSettings.strobes.mmPrint;
        case Strobe::MMErase:
            break;
    }
    return port.printerSettings.strobes.mmErase;
}

int32_t setStrobe(int32_t handle, int32_t value, Strobe which) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (value < kStrobeMin || value > kStrobeMax) return ZR_E_PRINTER_VALUE;
        strobeField(port, which) = value;
        if (kind != PrinterKind::Parallel && kind != PrinterKind::Opos) return 0;
        // Parallel and OPOS printers take erase and MM times up to 150 only;
        // the value stays stored for the USB path all the same.
        if (which != Strobe::Print && value > kParallelEraseMax) return ZR_E_PRINTER_VALUE;
        if (kind == PrinterKind::Opos) {
            if (which == Strobe::MMPrint || which == Strobe::MMErase) return 0;
            const uint8_t data[3] = {static_cast<uint8_t>(which == Strobe::Print ? 'L' : 'D'),
                                     static_cast<uint8_t>(value), 0};
            return device::negativeOrZero(
                device::transaction(handle, port, '+', data, port.link.answerMs));
        }
        static constexpr const char* kCommands[] = {"+L %i", "+D %i", "+M %i", "+N %i"};
        return lpt::command(handle, port, lpt::format(kCommands[static_cast<int>(which)], value),
                            lpt::kStatusWait);
    });
}

int32_t getStrobe(int32_t handle, Strobe which, const char* query) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Usb || kind == PrinterKind::Opos) return strobeField(port, which);
        if (kind != PrinterKind::Parallel) return 0;
        std::string answer;
        const int32_t r = lpt::query(handle, port, query, answer);
        return r < 0 ? r : lpt::decimal(answer);
    });
}

// A parallel query converted to a number; 0 on other kinds.
int32_t numberQuery(int32_t handle, const char* query) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        std::string answer;
        const int32_t r = lpt::query(handle, port, query, answer);
        return r < 0 ? r : lpt::decimal(answer);
    });
}

// A parallel query whose answer must carry `expected`; the caller picks the
// values out of it. -205 for any other answer.
int32_t answerQuery(int32_t handle, ZRPort& port, const char* query, int32_t expected,
                    std::string& answer) {
    const int32_t r = lpt::query(handle, port, query, answer);
    if (r < 0) return r;
    return lpt::decimal(answer) == expected ? 0 : ZR_E_SERIAL_ZERO;
}

// One answer read, then the error status (its result unless it is 0).
int32_t answerThenStatus(int32_t handle, ZRPort& port, const std::string& command, int32_t* value) {
    std::string answer;
    const int32_t r = lpt::query(handle, port, command, answer);
    if (r < 0) return r;
    if (value) *value = lpt::decimal(answer);
    return lpt::errorStatus(handle, port, lpt::kStatusWait);
}

int32_t setPreheating(int32_t handle, int32_t value) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        return answerThenStatus(handle, port, lpt::format("KH %i", value), nullptr);
    });
}

int32_t setStored(int32_t handle, int32_t PrinterSettings::*field, int32_t value) {
    ZRPort* port = portFor(handle);
    if (!port) return ZR_E_HANDLE;
    port->printerSettings.*field = value;
    return 0;
}

}  // namespace

extern "C" {

ZR_API int32_t ZR_SetStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::Print);
}
ZR_API int32_t ZR_SetEraseStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::Erase);
}
ZR_API int32_t ZR_SetMMPrintStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::MMPrint);
}
ZR_API int32_t ZR_SetMMEraseStrobeTime(int32_t handle, int32_t value) {
    return setStrobe(handle, value, Strobe::MMErase);
}

ZR_API int32_t ZR_GetStrobeTime(int32_t handle) {
    return getStrobe(handle, Strobe::Print, "KA 1");
}
ZR_API int32_t ZR_GetEraseStrobeTime(int32_t handle) {
    return getStrobe(handle, Strobe::Erase, "KA 2");
}
ZR_API int32_t ZR_GetMMPrintStrobeTime(int32_t handle) {
    return getStrobe(handle, Strobe::MMPrint, "KA 5");
}
ZR_API int32_t ZR_GetMMEraseStrobeTime(int32_t handle) {
    return getStrobe(handle, Strobe::MMErase, "KA 6");
}

ZR_API int32_t ZR_SetPreheating(int32_t handle, int32_t value) {
    return setPreheating(handle, value);
}
ZR_API int32_t ZR_SetPreheatingTimeout(int32_t handle, int32_t value) {
    return setPreheating(handle, value);
}

ZR_API int32_t ZR_ReadHeadResistance(int32_t handle) {
    return numberQuery(handle, "KA 3");
}
ZR_API int32_t ZR_GetPreheatingTimeout(int32_t handle) {
    return numberQuery(handle, "KA 14");
}

ZR_API int32_t ZR_GetHeadTemperature(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Usb) return kUsbHeadTemperature;
        if (kind != PrinterKind::Parallel) return 0;
        std::string answer;
        int32_t r = lpt::query(handle, port, "KA 4", answer);
        if (r < 0) return r;
        int32_t value = lpt::decimal(answer);
        if (value == 0) {
            // The first answer after a cold start can be 0: the next one counts.
            r = lpt::readAnswer(handle, answer, lpt::kQueryAnswerSize, lpt::kQueryAnswerWait);
            if (r < 0) return r;
            value = lpt::decimal(answer);
        }
        return value;
    });
}

ZR_API int32_t ZR_GetNumOfTrays(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            std::string answer;
            const int32_t r = lpt::query(handle, port, "KA 13", answer);
            return r < 0 ? r : lpt::decimal(answer);
        }
        if (kind != PrinterKind::Usb) return 0;
        port.answer.length = 0;
        const int32_t r = usbExchange(port, up::kProperties, nullptr, 0, kUsbWait);
        if (r < 0) return r;
        if (port.answer.length < 8) return ZR_E_UNEXPECTED;
        const uint8_t* a = port.answer.data;
        const uint32_t v =
            a[0] | (uint32_t{a[1]} << 8) | (uint32_t{a[2]} << 16) | (uint32_t{a[3]} << 24);
        return static_cast<int32_t>((v >> 19) & 0x3);
    });
}

ZR_API int32_t ZR_ReadHeadResistances(int32_t handle, int32_t* values, int32_t count) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        int32_t r = lpt::waitForReady(handle, port, lpt::kCommandWait);
        if (r < 0) return r;
        lpt::dropInput(handle);
        r = lpt::send(handle, port, "KT");
        if (r < 0) return r;
        sleepMs(1200);
        uint8_t bytes[512];
        const int32_t n = lpt::readRaw(handle, bytes, sizeof bytes, 1000);
        if (n < 0) return n;
        const int32_t stored = values ? std::min(n, count) : 0;
        for (int32_t i = 0; i < stored; ++i) values[i] = static_cast<int8_t>(bytes[i]);
        return stored;
    });
}

ZR_API int32_t ZR_GetTicketPosition(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            std::string answer;
            const int32_t r = answerQuery(handle, port, "KP", lpt::kPositionAnswer, answer);
            return r < 0 ? r : 2 * lpt::valueAt(answer, 5) + lpt::valueAt(answer, 7);
        }
        if (kind != PrinterKind::Usb) return 0;
        port.answer.command = 0;
        port.answer.length = 0;
        const int32_t r = usbExchange(port, up::kPosition, nullptr, 0, kUsbShortWait);
        if (r < 0) return r;
        if (port.answer.command != up::kPositionAnswer || port.answer.length <= 5)
            return ZR_E_UNEXPECTED;
        return port.answer.data[1];
    });
}

ZR_API int32_t ZR_IsInPrintingPosition(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind == PrinterKind::Parallel) {
            std::string answer;
            const int32_t r = answerQuery(handle, port, "KP 1", lpt::kPositionAnswer, answer);
            return r < 0 ? r : lpt::valueAt(answer, 5);
        }
        if (kind == PrinterKind::Usb) return usbprinter::inPrintingPosition(port);
        return 0;
    });
}

ZR_API int32_t ZR_GetPrinterProperty(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        std::string answer;
        const int32_t r = answerQuery(handle, port, "KU 1", lpt::kPropertyAnswer, answer);
        return r < 0 ? r : lpt::valueAt(answer, 5);
    });
}

ZR_API int32_t ZR_IsBarcodescanner(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        int32_t value = 0;
        const int32_t r = answerThenStatus(handle, port, "KS", &value);
        return r != 0 ? r : value;
    });
}

ZR_API int32_t ZR_IsMemoryExtension(int32_t handle) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel) return 0;
        if (lpt::errorStatus(handle, port, lpt::kStatusWait) != 0) return ZR_E_HANDLE;
        const int32_t r = lpt::command(handle, port, "V_20", lpt::kStatusWait);
        if (r == 0) return 1;
        if (r == lpt::kNoMemoryExtension) return 0;
        return ZR_E_HANDLE;
    });
}

ZR_API int32_t ZR_PollPrinterVersion(int32_t handle, char* buffer, int32_t size, int32_t which) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel && kind != PrinterKind::Usb) return 0;
        if (!buffer || size < 20) return ZR_E_TOO_LONG;
        if (kind == PrinterKind::Parallel) {
            if (size < 40) return ZR_E_UNEXPECTED;
            std::string answer;
            const std::string command =
                which == -1 ? std::string("?D") : lpt::format("KV %i", which);
            const int32_t r = lpt::query(handle, port, command, answer);
            if (r < 0) return r;
            while (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n'))
                answer.pop_back();
            const size_t n = std::min(answer.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, answer.data(), n);
            buffer[n] = '\0';
            return static_cast<int32_t>(n);
        }
        const uint8_t data[2] = {1, up::versionSelector(which)};
        port.answer.length = 0;
        const int32_t r = usbCommand(port, up::kFirmware, data, kUsbShortWait);
        if (r < 0) return r;
        if (port.answer.length < 10) return ZR_E_UNEXPECTED;
        const uint8_t* a = port.answer.data;
        std::snprintf(buffer, static_cast<size_t>(size), "%04X %04X %04X %04X ", (a[2] << 8) | a[3],
                      (a[4] << 8) | a[5], (a[6] << 8) | a[7], (a[8] << 8) | a[9]);
        buffer[19] = '\0';
        return 0;
    });
}

ZR_API int32_t ZR_ReadBarcode(int32_t handle, int32_t a, int32_t b, int32_t c, int32_t d,
                              char* buffer, int32_t size) {
    return printerCall(handle, [&](ZRPort& port, PrinterKind kind) -> int32_t {
        if (kind != PrinterKind::Parallel && kind != PrinterKind::Usb) return 0;
        if (!buffer || size < 1) return ZR_E_TOO_LONG;
        if (kind == PrinterKind::Usb) {
            const uint8_t data[3] = {0, 3, 0};
            port.answer.length = 0;
            const int32_t r = usbCommand(port, up::kReadBarcode, data, kUsbWait);
            if (r < 0) return r;
            const int32_t length = port.answer.length > 15 ? port.answer.data[15] : 0;
            if (length == 0 || length > size || 16 + length > port.answer.length)
                return ZR_E_TOO_LONG;
            std::memcpy(buffer, port.answer.data + 16, static_cast<size_t>(length));
            if (length < size) buffer[length] = '\0';
            return length;
        }
        int32_t r = lpt::waitForReady(handle, port, lpt::kCommandWait);
        if (r < 0) return r;
        lpt::dropInput(handle);
        r = lpt::send(handle, port, lpt::format("KX %i %i %i %i", a, d, b, c));
        if (r < 0) return r;
        r = lpt::send(handle, port, "KE");
        if (r < 0) return r;
        std::string answer;
        r = lpt::readAnswer(handle, answer, std::max(c, 1), 5000);
        if (r < 0) return r;
        const int32_t number = lpt::decimal(answer);
        if (number != lpt::kBarcodeAnswer) {
            std::string text = answer;
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            lpt::setErrorText(port, text);
            return ZR_E_DEVICE(number);
        }
        const int32_t length = static_cast<int32_t>(answer.size()) - 6;
        if (length < 0) return ZR_E_TOO_LONG;
        if (c - 6 < length || length >= size) return ZR_E_TOO_LONG;
        std::memcpy(buffer, answer.data() + 5, static_cast<size_t>(length));
        buffer[length] = '\0';
        return length;
    });
}

ZR_API int32_t ZR_SetMetamorphosis(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::metamorphosis, value);
}
ZR_API int32_t ZR_SetTargetPosition(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::targetPosition, value);
}
ZR_API int32_t ZR_SetCutCommand(int32_t handle, int32_t value) {
    return setStored(handle, &PrinterSettings::cutCommand, value);
}

}  // extern "C"
