// Whatever a parallel-port printer answers, the status loop and the
// queries give a result or an error code: no crash, no read beyond the
// answer, no endless busy loop. The printer is a user read/write function
// pair on LPT1 over a plain file; each input is one printer's answers,
// split at 0xFF into the answers of successive commands. The library runs
// on a manual clock: the status loop's pauses and the readers' time-outs
// pass at once instead of in real time.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "frame/settings.h"
#include "zorlink32.h"

namespace {

common::ManualClock fuzzClock;
int32_t handle = -1;
std::vector<std::string> answers;
size_t next = 0;
std::string pending;

int32_t readAnswer(int32_t, unsigned char* buffer, int32_t length) {
    int32_t n = 0;
    while (n < length && !pending.empty()) {
        buffer[n++] = static_cast<unsigned char>(pending.front());
        pending.erase(pending.begin());
    }
    return n;
}

// Every command written releases the next scripted answer, then "0".
int32_t writeCommand(int32_t, const unsigned char* bytes, int32_t length) {
    if (length < 1 || bytes[length - 1] != 0x0D) return 0;
    pending += next < answers.size() ? answers[next++] : std::string("0\r");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zr::installClock(&fuzzClock);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorlink32-lpt-fuzz";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "lpt1").put('\0');
    std::ofstream(dir / "ports.conf") << "LPT1 = " << (dir / "lpt1").string() << "\n";
    ::setenv("ZORLINK32_PORTS", (dir / "ports.conf").c_str(), 1);
    handle = GetCommHandle();
    if (ZR_OpenPort(handle, 301, 0) != 0) std::abort();
    ZR_SetReadFunc(handle, readAnswer);
    ZR_SetWriteFunc(handle, writeCommand);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    answers.clear();
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            answers.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    answers.push_back(current);
    // An answer without its line end makes the reader wait its full time
    // (10 s for the status): every answer gets one.
    for (std::string& a : answers)
        if (a.empty() || a.back() != '\r') a += '\r';
    next = 0;
    pending.clear();

    char buffer[64];
    ZR_GetErrorStatusTimed(handle, 30);
    ZR_GetTicketPosition(handle);
    ZR_GetPrinterProperty(handle);
    ZR_ReadBarcode(handle, 1, 2, 40, 4, buffer, sizeof buffer);
    ZR_PollPrinterVersion(handle, buffer, sizeof buffer, 1);
    const char* text = ZR_GetErrorText(handle);
    if (!text) std::abort();
    return 0;
}
