// Commands of the link itself: identity, address, initialisation and raw
// commands.
#include <cstdio>
#include <string>

#include "zorlink32.h"
#include "zrtool.h"

namespace zrtool {
namespace {

// One command with its answer; the answer letter (or status) in byte 0.
int32_t ask(Session& s, char letter, const std::vector<uint8_t>& data, uint8_t* answer,
            int32_t size) {
    // An empty data list is sent as a null pointer with length 0.
    return ZR_SendCommand(s.handle, letter, data.empty() ? nullptr : data.data(), answer,
                          static_cast<int32_t>(data.size()), size);
}

int version(Session& s, const std::vector<std::string>&) {
    uint8_t answer[300];
    int32_t n = ask(s, 'S', {}, answer, sizeof answer);
    if (n < 1) return fail("version", n);
    // The count n includes the status byte, so n - 1 text bytes follow it; %.*s prints exactly
    // those without needing a terminator.
    std::printf("version: %.*s\n", n - 1, reinterpret_cast<const char*>(answer + 1));
    return 0;
}

int deviceNumber(Session& s, const std::vector<std::string>&) {
    uint8_t answer[300];
    int32_t n = ask(s, 'D', {}, answer, sizeof answer);
    // The answer must hold the status byte and four number bytes; a non-negative shorter count is
    // reported as ZR_E_SHORT.
    if (n < 5) return fail("device number", n < 0 ? n : ZR_E_SHORT);
    // Big-endian: bytes 00 01 E2 40 give 123456; the first byte is widened to unsigned before the
    // 24-bit shift, so a set top bit does not overflow a signed int.
    uint32_t number =
        static_cast<uint32_t>(answer[1]) << 24 | answer[2] << 16 | answer[3] << 8 | answer[4];
    std::printf("device number: %u\n", number);
    return 0;
}

int address(Session& s, const std::vector<std::string>&) {
    int32_t a = ZR_GetDeviceAddress(s.handle);
    if (a < 0) return fail("address", a);
    std::printf("address: %d\n", a);
    return 0;
}

int init(Session& s, const std::vector<std::string>& args) {
    // Base 0 accepts decimal, 0x hex or leading-0 octal; std::stol throws on text that is not a
    // number, and the cast keeps only the low 16 bits, so 70000 becomes 4464.
    long parameter = args.empty() ? 0 : std::stol(args[0], nullptr, 0);
    int32_t r = ZR_Init(s.handle, static_cast<uint16_t>(parameter));
    if (r != 0) return fail("init", r);
    std::printf("init: ok\n");
    return 0;
}

int raw(Session& s, const std::vector<std::string>& args) {
    if (args.empty() || args[0].size() != 1)
        return fail("raw: give one command letter", ZR_E_UNEXPECTED);
    bool ok = true;
    std::vector<uint8_t> data = args.size() > 1 ? parseHex(args[1], &ok) : std::vector<uint8_t>{};
    if (!ok) return fail("raw: data must be hex digits", ZR_E_UNEXPECTED);
    uint8_t answer[300];
    int32_t n = ask(s, args[0][0], data, answer, sizeof answer);
    if (n < 1) return fail("raw", n);
    // Byte 0 is shown as a character only when it is printable ASCII, otherwise as '?', with the
    // rest of the answer in hex; the next line gives byte 0 again in hex.
    std::printf("answer: %c %s\n", answer[0] >= 0x20 && answer[0] < 0x7F ? answer[0] : '?',
                toHex(answer + 1, n - 1).c_str());
    std::printf("result: 0x%02X\n", answer[0]);
    return 0;
}

// What the demo runs: the device answers, tells its version and number.
int check(Session& s, const std::vector<std::string>& args) {
    // Stops at the first step that fails and returns its status; init gets no arguments, so it
    // uses parameter 0.
    if (int r = init(s, {})) return r;
    if (int r = version(s, args)) return r;
    if (int r = deviceNumber(s, args)) return r;
    std::printf("repeats: %d, rx timeouts: %d, rx errors: %d, tx timeouts: %d, tx errors: %d\n",
                ZR_GetRepeats(s.handle), ZR_GetRxTimeouts(s.handle), ZR_GetRxErrors(s.handle),
                ZR_GetTxTimeouts(s.handle), ZR_GetTxErrors(s.handle));
    return 0;
}

}  // namespace

void registerLinkCommands(Registry& r) {
    r.push_back({"check", "", "initialise, then show version and device number", check});
    r.push_back({"init", "[PARAMETER]", "initialise the device (ZR_Init)", init});
    r.push_back({"version", "", "version text of the device", version});
    r.push_back({"device-number", "", "device number", deviceNumber});
    r.push_back({"address", "", "ask the device for its address", address});
    r.push_back({"raw", "LETTER [HEXDATA]", "send one command and show its answer", raw});
}

}  // namespace zrtool
