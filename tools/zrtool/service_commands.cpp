// Commands a service technician needs on a reader or a printing coder:
// sounder and lamps, switches and inputs, keypad, option bytes, firmware
// versions, and on printers feeding, ejecting, erasing, a test print and
// the printer's status.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zorlink32.h"
#include "zrtool.h"

namespace zrtool {
namespace {

// A missing argument gives the fallback; strtol with base 0 reads decimal, hex or octal, and text
// that is no number gives 0.
int32_t number(const std::vector<std::string>& args, size_t i, int32_t fallback) {
    return i < args.size() ? static_cast<int32_t>(std::strtol(args[i].c_str(), nullptr, 0))
                           : fallback;
}

// Negative results are errors and give status 1; any other value counts as success and is printed.
int done(const char* what, int32_t r) {
    if (r < 0) return fail(what, r);
    std::printf("%s: ok (%d)\n", what, r);
    return 0;
}

int beep(Session& s, const std::vector<std::string>& a) {
    // With no arguments the tone call gets 1, 3, 3 and 0.
    return done("beep", ZR_SetTone(s.handle, number(a, 0, 1), number(a, 1, 3), number(a, 2, 3),
                                   number(a, 3, 0)));
}

int led(Session& s, const std::vector<std::string>& a) {
    if (a.empty()) return fail("led: give the lamp code", ZR_E_UNEXPECTED);
    // The fifth argument, default 0, goes to ZR_SetZRNew just before the lamp call; switch and
    // inputs do the same with their own last argument.
    ZR_SetZRNew(s.handle, number(a, 4, 0));
    return done("led", ZR_SetLED(s.handle, number(a, 0, 0), number(a, 1, 1), number(a, 2, 1),
                                 number(a, 3, 0)));
}

int switchOutput(Session& s, const std::vector<std::string>& a) {
    if (a.size() < 2) return fail("switch: give switch and value", ZR_E_UNEXPECTED);
    ZR_SetZRNew(s.handle, number(a, 2, 0));
    return done("switch", ZR_SetSwitch(s.handle, number(a, 0, 0), number(a, 1, 0)));
}

int inputs(Session& s, const std::vector<std::string>& a) {
    ZR_SetZRNew(s.handle, number(a, 0, 0));
    // Only a negative return is an error; the input bits are printed as two hex digits.
    const int32_t r = ZR_GetInput(s.handle);
    if (r < 0) return fail("inputs", r);
    std::printf("inputs: 0x%02X\n", r);
    return 0;
}

int keys(Session& s, const std::vector<std::string>&) {
    const int32_t n = ZR_KeyboardRead(s.handle);
    if (n < 0) return fail("keys", n);
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = ZR_GetKey(s.handle, i);
        // Negative key codes are dropped, so the text can be shorter than the count n printed
        // before it.
        if (k >= 0) text += static_cast<char>(k);
    }
    std::printf("keys: %d \"%s\"\n", n, text.c_str());
    return 0;
}

int options(Session& s, const std::vector<std::string>&) {
    const int32_t ack = ZR_GetAckTimeout(s.handle), write = ZR_GetWriteTimeout(s.handle),
                  mode = ZR_GetCommMode(s.handle), flags = ZR_ConfigFlags(s.handle, 0, 0);
    // All four values are read first, but only the ack time-out decides failure; a negative flags
    // value is shown as 0.
    if (ack < 0) return fail("options", ack);
    std::printf("ack time-out: %d\nwrite time-out: %d\ncomm mode: %d\nconfig flags: 0x%02X\n", ack,
                write, mode, flags < 0 ? 0 : flags);
    return 0;
}

int deviceId(Session& s, const std::vector<std::string>&) {
    const int32_t id = ZR_GetDeviceID(s.handle);
    // 0 can be a real ID, so it only counts as failure when GetZRError reports an error; the
    // uint32_t cast shows a negative ID as eight hex digits.
    if (id == 0 && GetZRError() != 0) return fail("device id", GetZRError());
    std::printf("device id: %08X\n", static_cast<uint32_t>(id));
    return 0;
}

int firmware(Session& s, const std::vector<std::string>& a) {
    const int32_t which = number(a, 0, -1);
    // A result of 1 selects the reader path, where a negative WHICH becomes 0; any other result
    // takes the printer path, which receives WHICH as given, -1 included.
    if (ZR_IsReadomat(s.handle) == 1) {
        const char* text = ZR_GetVersion(s.handle, which < 0 ? 0 : which);
        if (!text) return fail("firmware", GetZRError());
        std::printf("firmware: %s\n", text);
        return 0;
    }
    char buffer[256] = {};
    const int32_t r = ZR_PollPrinterVersion(s.handle, buffer, sizeof buffer, which);
    if (r < 0) return fail("firmware", r);
    std::printf("firmware: %s\n", buffer);
    return 0;
}

int feed(Session& s, const std::vector<std::string>& a) {
    const int32_t tray = number(a, 0, 0);
    // Only a tray number above 0 selects a tray; 0, a negative number or no argument feeds through
    // ZR_GetTicket.
    if (tray > 0) return done("feed", ZR_ChooseTray(s.handle, tray, 1));
    return done("feed", ZR_GetTicket(s.handle, 0));
}

int eject(Session& s, const std::vector<std::string>& a) {
    // ZR_ExitTicketEx is used only when ZR_IsReadomat answers 0 and an argument is given;
    // otherwise both the ZR_ and the ZRO_ eject are sent, the second only if the first did not
    // fail.
    if (ZR_IsReadomat(s.handle) == 0 && !a.empty())
        return done("eject", ZR_ExitTicketEx(s.handle, number(a, 0, 1)));
    const int32_t r = ZR_ExitTicket(s.handle);
    if (r < 0) return fail("eject", r);
    return done("eject", ZRO_ExitTicket(s.handle));
}

int erase(Session& s, const std::vector<std::string>&) {
    // Same pattern as eject: the ZRO_ erase runs only when the ZR_ erase returned a non-negative
    // value.
    const int32_t r = ZR_EraseTicket(s.handle, 0, 0, 0);
    if (r < 0) return fail("erase", r);
    return done("erase", ZRO_EraseTicket(s.handle));
}

int printTest(Session& s, const std::vector<std::string>& a) {
    const std::string text = a.empty() ? "Zorlink32 Testdruck" : a[0];
    // Each step runs only while every earlier one returned a non-negative value, so done reports
    // the first failing code, or else the last step's result.
    int32_t r = ZR_ClearLayer(s.handle);
    if (r >= 0) r = ZRO_ClearLayer(s.handle);
    if (r >= 0) r = ZR_DrawText(s.handle, 40, 60, 0, 2, 0, 1, text.c_str());
    if (r >= 0) r = ZRO_DrawText(s.handle, 40, 60, 1, 1, 0, text.c_str());
    if (r >= 0) r = ZR_DrawRect(s.handle, 20, 20, 600, 400, 3);
    if (r >= 0) r = ZR_PrintTicket(s.handle);
    if (r >= 0) r = ZRO_Print(s.handle);
    return done("print-test", r);
}

int printerStatus(Session& s, const std::vector<std::string>&) {
    const int32_t status = ZR_GetErrorStatus(s.handle);
    // Only the low byte of the printer status is shown.
    std::printf("status byte: 0x%02X\n", ZR_GetPrinterStatus(s.handle) & 0xFF);
    std::printf("error status: %d\n", status);
    std::printf("error text: %s\n", ZR_GetErrorText(s.handle));
    std::printf("in printing position: %d\n", ZR_IsInPrintingPosition(s.handle));
    std::printf("trays: %d\n", ZR_GetNumOfTrays(s.handle));
    std::printf("head temperature: %d\n", ZR_GetHeadTemperature(s.handle));
    std::printf("ticket status: %d\n", ZRO_GetTicketStatus(s.handle));
    // The exit status depends on the error status alone; the other values are printed as returned,
    // negative ones included.
    return status < 0 ? 1 : 0;
}

int strobe(Session& s, const std::vector<std::string>& a) {
    // Two or more arguments set both times, the erase time only if setting the print time did not
    // fail; fewer arguments, one included, only show them.
    if (a.size() >= 2) {
        const int32_t r = ZR_SetStrobeTime(s.handle, number(a, 0, 0));
        if (r < 0) return fail("strobe", r);
        return done("strobe", ZR_SetEraseStrobeTime(s.handle, number(a, 1, 0)));
    }
    std::printf("print strobe: %d\nerase strobe: %d\n", ZR_GetStrobeTime(s.handle),
                ZR_GetEraseStrobeTime(s.handle));
    return 0;
}

int cleanHead(Session& s, const std::vector<std::string>& a) {
    // With no argument the cleaning call gets 1.
    return done("clean-head", ZR_HeadCleanCycle(s.handle, number(a, 0, 1)));
}

}  // namespace

void registerServiceCommands(Registry& r) {
    // Each entry gives the name, the argument pattern and the help text for usage, and the
    // function main runs with the session and the remaining arguments.
    r.push_back({"beep", "[A B C D]", "sound the reader (ZR_SetTone)", beep});
    r.push_back({"led", "CODE [B C D [NEW]]", "light a lamp; NEW 1 for the newer form", led});
    r.push_back({"switch", "N VALUE [NEW]", "set a switch output", switchOutput});
    r.push_back({"inputs", "[NEW]", "read the input states", inputs});
    r.push_back({"keys", "", "read the keys typed on the keypad", keys});
    r.push_back({"options", "", "show the option bytes", options});
    r.push_back({"device-id", "", "device number as the station reads it", deviceId});
    r.push_back({"firmware", "[WHICH]", "firmware version of reader or printer", firmware});
    r.push_back({"feed", "[TRAY]", "feed a ticket (manual slot or tray)", feed});
    r.push_back({"eject", "[N]", "eject the ticket", eject});
    r.push_back({"erase", "", "erase the ticket face", erase});
    r.push_back({"print-test", "[TEXT]", "print a test text", printTest});
    r.push_back({"printer-status", "", "printer status, errors, position, trays", printerStatus});
    r.push_back({"strobe", "[PRINT ERASE]", "show or set the strobe times", strobe});
    r.push_back({"clean-head", "[N]", "run a head cleaning cycle", cleanHead});
}

}  // namespace zrtool
