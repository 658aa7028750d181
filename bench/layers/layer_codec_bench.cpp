// The layer codes on a whole card face (1016 x 648 dots, 300 dots per
// inch), against memcpy of the same buffer in the same run: the colour code
// on one colour layer, the black code on the packed black layer (raw
// channel and OPOS form), and the compression step of a full face (three
// colour layers coded, the black layer packed and coded).
//
// Faces: "flat" is what ticket masks mostly are (areas of one ink, a few
// gradients and some text); "photo" has a photo across a third of it; "noise"
// is random ink, the worst case.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "layer_codec.h"
#include "vendrix/image_driver.h"

namespace {

namespace codec = vendrix::codec;

constexpr int32_t kWidth = 1016;
constexpr int32_t kHeight = 648;
constexpr std::size_t kDots = static_cast<std::size_t>(kWidth) * kHeight;

enum Face { kFlat, kPhoto, kNoise };

// Ink 0..31 (colour) or 0/255 (black) per dot of a face, print line by line.
std::vector<uint8_t> ColourLayer(Face face, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> dots(kDots);
    for (std::size_t i = 0; i < kDots; ++i) {
        const auto line = static_cast<int32_t>(i / kHeight), dot = static_cast<int32_t>(i % kHeight);
        const bool photo = face == kPhoto && line < kWidth / 3;
        if (face == kNoise || photo) {
            dots[i] = static_cast<uint8_t>(random() % 32);
        } else if (dot < kHeight / 4) {
            dots[i] = static_cast<uint8_t>((line / 32) % 32);  // gradient band
        } else {
            dots[i] = static_cast<uint8_t>(dot < kHeight / 2 ? 12 : 0);  // flat areas
        }
    }
    return dots;
}

std::vector<uint8_t> BlackLayer(Face face, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> dots(kDots, 0);
    for (std::size_t i = 0; i < kDots; ++i) {
        const auto line = static_cast<int32_t>(i / kHeight), dot = static_cast<int32_t>(i % kHeight);
        const bool text = dot > 400 && dot < 600 && line % 40 < 24;  // lines of text
        if (face == kNoise || (text && random() % 3 == 0)) dots[i] = 255;
    }
    return dots;
}

// The black layer packed, as the printers get it.
std::vector<uint8_t> Packed(const std::vector<uint8_t>& dots) {
    std::vector<uint8_t> packed(dots.size() / 8);
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (dots[i * 8 + static_cast<std::size_t>(bit)]) packed[i] |= 0x80 >> bit;
    return packed;
}

std::size_t CompressColour(const std::vector<uint8_t>& in, std::vector<uint8_t>& piece) {
    std::size_t written = 0;
    for (std::size_t at = 0; at < in.size();) {
        const auto e = codec::CompressColor(in.data() + at, in.size() - at, piece.data(), piece.size());
        at += e.consumed;
        written += e.written;
    }
    return written;
}

std::size_t CompressShape(const uint8_t* in, std::size_t size, codec::Escaping escaping,
                          std::vector<uint8_t>& piece) {
    std::size_t written = 0;
    for (std::size_t at = 0; at < size;) {
        const auto e = codec::CompressShape(in + at, size - at, escaping, piece.data());
        at += e.consumed;
        written += e.written;
    }
    return written;
}

void Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> in = ColourLayer(kFlat, 1);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(Memcpy);

void ColourCode(benchmark::State& state) {
    const std::vector<uint8_t> in = ColourLayer(static_cast<Face>(state.range(0)), 1);
    std::vector<uint8_t> piece(codec::kColorPiece);
    std::size_t written = 0;
    for (auto _ : state) benchmark::DoNotOptimize(written = CompressColour(in, piece));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(in.size());
}
BENCHMARK(ColourCode)->ArgName("face")->Arg(kFlat)->Arg(kPhoto)->Arg(kNoise);

void BlackCode(benchmark::State& state) {
    const std::vector<uint8_t> in = Packed(BlackLayer(static_cast<Face>(state.range(0)), 2));
    const auto escaping = state.range(1) ? codec::Escaping::Opos : codec::Escaping::RawChannel;
    std::vector<uint8_t> piece(codec::kShapeBuffer);
    std::size_t written = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(written = CompressShape(in.data(), in.size(), escaping, piece));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(in.size());
}
BENCHMARK(BlackCode)->ArgNames({"face", "opos"})->Args({kFlat, 0})->Args({kNoise, 0})->Args({kFlat, 1});

// The compression step of one card face: three colour layers coded, the
// black layer packed in place and coded, as the raw-channel transfer does.
void CardFaceCompression(benchmark::State& state) {
    MASK_HEADER mask{};
    mask.magic = kMaskMagic;
    mask.width = kWidth;
    mask.height = kHeight;
    CImageDriver image(mask);
    const auto face = static_cast<Face>(state.range(0));
    const std::vector<uint8_t> colour = ColourLayer(face, 3);
    const std::vector<uint8_t> black = BlackLayer(face, 4);
    std::vector<uint8_t> colourPiece(codec::kColorPiece), shapePiece(codec::kShapeBuffer);
    for (auto _ : state) {
        for (int layer = 0; layer < 3; ++layer) benchmark::DoNotOptimize(CompressColour(colour, colourPiece));
        state.PauseTiming();
        std::memcpy(image.GetImage(), black.data(), black.size());
        state.ResumeTiming();
        image.CreateMonochromBuffer();
        const VxRect box = image.GetRealRect();
        const std::size_t bytes = static_cast<std::size_t>((box.right - box.left) / 8) *
                                  static_cast<std::size_t>(box.bottom - box.top);
        benchmark::DoNotOptimize(
            CompressShape(image.GetImage(), bytes, codec::Escaping::RawChannel, shapePiece));
    }
    state.counters["faces/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(CardFaceCompression)->ArgName("face")->Arg(kFlat)->Arg(kPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
