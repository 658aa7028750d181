// CPU cost of the simulator's side of one command: split the stream, decode
// and check the frame, dispatch, encode acknowledgement and answer, write
// them. The simulator must never be what a library benchmark over TCP waits for.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device.h"
#include "io/connection.h"
#include "link/frame_session.h"
#include "link/link_frame.h"
#include "link/sio_frame.h"
#include "modules/registry.h"

namespace {

using namespace devsim;

void BM_AsciiFrameRoundTrip(benchmark::State& state) {
    LinkFrame f{1, 0, 'A', Bytes(static_cast<std::size_t>(state.range(0)), 0x5A)};
    for (auto _ : state) {
        Bytes raw = encodeAsciiFrame(f);
        DecodedFrame d = decodeAsciiFrame(raw);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_AsciiFrameRoundTrip)->Arg(4)->Arg(124);

void BM_BinaryFrameRoundTrip(benchmark::State& state) {
    Bytes data(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    LinkFrame f{1, 0, 'A', data};
    for (auto _ : state) {
        Bytes raw = encodeBinaryFrame(f);
        DecodedFrame d = decodeBinaryFrame(raw);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_BinaryFrameRoundTrip)->Arg(4)->Arg(124);

void BM_SioFrameRoundTrip(benchmark::State& state) {
    SioFrame f{kSioCommand, kSioHost, 1, 'A', Bytes(124, 0x7C)};
    for (auto _ : state) {
        Bytes raw = encodeSioFrame(f);
        DecodedSio d = decodeSioFrame(raw);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_SioFrameRoundTrip);

// One "T" command through the session into a socket pair.
void BM_DeviceSideTransaction(benchmark::State& state) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    EventLoop loop;
    Device device(DeviceSettings{});
    installModules(device);
    StreamConnection connection(loop, UniqueFd(fds[0]), "bench");
    FrameSession session(loop, device, connection);
    const Bytes command = encodeAsciiFrame(LinkFrame{1, 0, 'T', Bytes{1, 2, 3, 4}});
    std::uint8_t sink[4096];
    for (auto _ : state) {
        session.receive(command);
        benchmark::DoNotOptimize(::read(fds[1], sink, sizeof sink));
    }
    ::close(fds[1]);
}
BENCHMARK(BM_DeviceSideTransaction);

}  // namespace

BENCHMARK_MAIN();
