// CPU cost of one command transaction (command, acknowledgement, answer,
// acknowledgement of the answer):
//  - against a device inside the process (user read/write functions), so
//    only the library's own work is measured;
//  - over TCP loopback against device-sim.
// The link's own waits (10 ms before acknowledging an answer) are sleeps:
// they cost no CPU, so the CPU column is the library's work per
// transaction. The "Unacknowledged" variant leaves out the answer's
// acknowledgement (flags bit 0), so wall time equals work there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "zorlink32.h"
#if MIRANDOL_HAVE_DEVICE_SIM
#include "devicesim/device_sim.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

Bytes asciiFrame(uint8_t target, uint8_t source, char command, const Bytes& data) {
    static const char hex[] = "0123456789ABCDEF";
    Bytes f{0x1F};
    auto put = [&f](uint8_t v) {
        f.push_back(static_cast<uint8_t>(hex[v >> 4]));
        f.push_back(static_cast<uint8_t>(hex[v & 15]));
    };
    put(target);
    put(source);
    f.push_back(static_cast<uint8_t>(command));
    for (uint8_t b : data) put(b);
    uint8_t sum = 0;
    for (size_t i = 1; i < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
    put(static_cast<uint8_t>(~sum));
    f.push_back(0x04);
    return f;
}

// The device: every command gets "Q" and a 16-byte "A" answer at once.
Bytes g_reply;
size_t g_replyPos = 0;

int32_t deviceRead(int32_t, unsigned char* buffer, int32_t length) {
    int32_t n = 0;
    while (n < length && g_replyPos < g_reply.size()) buffer[n++] = g_reply[g_replyPos++];
    return n;
}

int32_t deviceWrite(int32_t, const unsigned char* bytes, int32_t length) {
    if (length > 5 && bytes[5] != 'Q') g_replyPos = 0;  // a command: replay the answer
    return 0;
}

void runInProcess(benchmark::State& state, int32_t flags) {
    Bytes ack = asciiFrame(0, 1, 'Q', {});
    Bytes answer = asciiFrame(0, 1, 'A', Bytes(16, 0x5A));
    g_reply = ack;
    g_reply.insert(g_reply.end(), answer.begin(), answer.end());
    g_replyPos = g_reply.size();
    int32_t h = GetCommHandle();
    ZR_SetReadFunc(h, deviceRead);
    ZR_SetWriteFunc(h, deviceWrite);
    ZR_SetFlags(h, flags);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[64];
    for (auto _ : state) {
        int32_t r = ZR_SendCommand(h, 'V', data, out, sizeof data, sizeof out);
        if (r != 17) state.SkipWithError("transaction failed");
        benchmark::DoNotOptimize(out);
    }
    ZR_CloseHandle(h);
}

void BM_TransactionInProcess(benchmark::State& state) { runInProcess(state, 0); }
// Each iteration sleeps 10 ms before acknowledging; keep the count fixed.
BENCHMARK(BM_TransactionInProcess)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_TransactionInProcessUnacknowledged(benchmark::State& state) { runInProcess(state, 1); }
BENCHMARK(BM_TransactionInProcessUnacknowledged)->Unit(benchmark::kMicrosecond);

#if MIRANDOL_HAVE_DEVICE_SIM
void useOwnBinDir() {
    if (std::getenv("MIRANDOL_BIN_DIR")) return;
    char exe[PATH_MAX] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return;
    auto bin = std::filesystem::path(exe).parent_path().parent_path() / "bin";
    setenv("MIRANDOL_BIN_DIR", bin.c_str(), 1);
}

void BM_TransactionTcpDeviceSim(benchmark::State& state) {
    useOwnBinDir();
    devicesim::DeviceSimOptions options;
    options.pty = false;
    devicesim::DeviceSim sim(options);
    int32_t h = GetCommHandle();
    if (ZR_OpenPort(h, devicesim::kLoopbackPortNumber, sim.tcpPort()) != 0) {
        state.SkipWithError("cannot connect to device-sim");
        return;
    }
    uint8_t out[300];
    for (auto _ : state) {
        int32_t r = ZR_SendCommand(h, 'S', nullptr, out, 0, sizeof out);
        if (r < 2) state.SkipWithError("transaction failed");
    }
    ZR_CloseHandle(h);
}
// Process CPU time: the connection's receive thread is part of the cost.
BENCHMARK(BM_TransactionTcpDeviceSim)
    ->Iterations(100)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
