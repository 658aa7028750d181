// Rendering ticket faces as a coder or card printer receives them: every
// layer rendered from the station's masks and the black layer packed, one
// face per iteration (items per second = faces per second, one core).
// Compression belongs to the layer transfer; a compressor plugs in as the
// last step of a face (none here).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include "vendrix/tick_object.h"

namespace {

constexpr int32_t kPaperTicket = 1;
constexpr int32_t kCard = 9;

// Called with each finished layer: the packed black layer (its box) or a
// colour layer (one byte per dot).
using Compressor = std::function<void(const uint8_t* bytes, std::size_t size)>;

void NoCompression(const uint8_t* bytes, std::size_t size) {
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(size);
}

void Fill(CTickObject& t) {
    t.SetData(10010, "Anna");
    t.SetData(10011, "M\xFCller");
    t.SetData(10012, "Saisonkarte");
    t.SetData(10013, "Erwachsene");
    t.SetData(10014, "Bergbahnen Almtal");
    t.SetData(10020, std::time_t{1733011200});
    t.SetData(10021, std::time_t{1745971200});
    t.SetData(10028, "K-004711");
    t.SetData(10003, 42);
    t.SetData(10030, "Saisonkarte");
    t.SetData(10031, "Erwachsene");
    t.SetData(10032, "2024/25");
    t.SetData(10033, "REF-000123");
    t.SetBarcode("QL-004711");
}

// One face: layers 4 (and 5 with varnish) on a coder, 1 to 4 in colour.
void RenderFace(CTickObject& t, bool colour, const Compressor& compress) {
    CImageDriver& d = *t.GetImageDriver();
    d.SetMonoMode(colour ? 0 : 1);
    for (int32_t layer = colour ? kLayerYellow : kLayerBlack; layer <= kLayerBlack; ++layer) {
        t.RenderLayer(layer);
        if (layer == kLayerBlack) {
            d.CreateMonochromBuffer();
            compress(d.GetImage(),
                     static_cast<std::size_t>(d.GetPackedLines() * d.GetPackedLineBytes()));
        } else {
            compress(d.GetImage(), d.GetImageSize());
        }
    }
}

void BM_Face(benchmark::State& state, int32_t mask, bool colour, Compressor compress) {
    CTickObject t(STATION_MASK_FILE);
    if (t.SelectMask(mask) != 0) {
        state.SkipWithError("GC000020.TED has no such mask");
        return;
    }
    Fill(t);
    RenderFace(t, colour, compress);  // fonts and the GUI object made once
    for (auto _ : state) RenderFace(t, colour, compress);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Face, card_coder, kCard, false, NoCompression)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Face, card_colour, kCard, true, NoCompression)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Face, paper_ticket_a4, kPaperTicket, false, NoCompression)
    ->Unit(benchmark::kMillisecond);

// Packing a fully inked card layer (the worst case: the box is the card).
void BM_CreateMonochromBuffer(benchmark::State& state) {
    MASK_HEADER mask{};
    mask.magic = kMaskMagic;
    mask.width = 1016;
    mask.height = 648;
    mask.flags = kMaskAlongWidth;
    CImageDriver d(mask);
    std::vector<uint8_t> layer(d.GetImageSize());
    for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<uint8_t>(i * 37);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(d.GetImage(), layer.data(), layer.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.CreateMonochromBuffer());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(layer.size()));
}
BENCHMARK(BM_CreateMonochromBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
