// Building the image packets of ZR_DrawImage for a whole card face on a USB
// printer: 640 dots across, 1016 rows (a card at 300 dots per inch). The
// packets are built into one reused buffer and handed to a sink; the sink
// here only sums the bytes, so the figure is the library's own work per
// face, without the USB wire.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "printer/usb_packets.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 1016;

std::vector<uint8_t> face(double inkShare) {
    std::vector<uint8_t> dots(static_cast<size_t>(kWidth) * kHeight);
    std::mt19937 random(42);
    std::bernoulli_distribution ink(inkShare);
    for (auto& d : dots) d = ink(random) ? 1 : 0;
    return dots;
}

void DrawImagePackets(benchmark::State& state) {
    const std::vector<uint8_t> dots = face(static_cast<double>(state.range(0)) / 100.0);
    int64_t packets = 0;
    for (auto _ : state) {
        uint64_t sum = 0;
        const int32_t r = zr::usbprint::forEachImagePacket(
            0, kWidth, kHeight, dots.data(), /*sendBlank=*/true, [&](std::span<const uint8_t> p) {
                sum += p.size() + p[9];
                ++packets;
                return 0;
            });
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packets/face"] =
        benchmark::Counter(static_cast<double>(packets) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}
// Ink share in percent: a mostly white face and a dense photo.
BENCHMARK(DrawImagePackets)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
