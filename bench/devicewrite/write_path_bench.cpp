// The station's write path against device-sim over TCP loopback: read the
// directory, build the track from variables, write it. One run per reader
// command form:
//
//   BLL4   the form the station drives its Readomat readers in: three
//          transactions (directory, the directory again inside the write,
//          the write), each answer acknowledged after the 10 ms the device
//          needs to turn its line around: about 30 ms of wall time.
//   plain  the older form: each directory read waits 70 ms for the reader to
//          settle, takes the directory as an "L" message and switches the
//          reader off again, so the same card costs two such reads and seven
//          acknowledged answers: about 210 ms.
//
// The link's own waits make the wall time; the CPU time is the library's
// work plus the socket calls. A fixed number of cards keeps the run short,
// since the CPU time of a wait-bound loop grows slowly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devicesim/device_sim.h"
#include "zorlink32.h"

namespace {

constexpr int32_t kApid = 10, kCoid = 17, kMask = 3;

void WritePath(benchmark::State& state) {
    const bool bll4 = state.range(0) != 0;
    setenv("MIRANDOL_BIN_DIR", MIRANDOL_BIN_DIR, 0);
    devicesim::DeviceSimOptions options;
    options.pty = false;
    options.mode = bll4 ? "bll4" : "plain";
    devicesim::DeviceSim sim(options);
    std::ifstream in(BUILTIN_TDF, std::ios::binary);
    static std::vector<char> table(std::istreambuf_iterator<char>(in), {});
    ZR_SetTDFImage(table.data(), kApid, 1, 8000);
    SetZRConstants(kApid, kCoid);
    const int32_t port = GetCommHandle();
    ZR_SetBLL4(port, bll4 ? 1 : 0);
    if (ZR_OpenPort(port, devicesim::kLoopbackPortNumber, sim.tcpPort()) != ZR_OK) {
        state.SkipWithError("cannot reach device-sim");
        return;
    }
    int serial = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        sim.command("carrier present 14 " + std::to_string(++serial));
        state.ResumeTiming();

        const int32_t dir = GetTrackHandle(-1, 0);
        const int32_t track = GetTrackHandle(kApid, kMask);
        int32_t r = ZR_ReadDir(port, dir, 2000);
        if (r == ZR_OK) {
            ZR_CopyDirInfo(track, dir);
            ZR_SetVariable(track, 11, "77");
            ZR_SetVariable(track, 12, "5");
            r = ZR_WriteTrack(port, track, nullptr, 2000);
        }
        ZR_CloseHandle(track);
        ZR_CloseHandle(dir);
        if (r != ZR_OK) {
            state.SkipWithError(("write failed: " + std::to_string(r)).c_str());
            break;
        }
    }
    ZR_CloseHandle(port);
    state.SetLabel(bll4 ? "per card, BLL4 (station)" : "per card, plain reader");
}
BENCHMARK(WritePath)->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
