// Photos on their way to a ticket: one camera frame from JPEG to the
// object's bitmap (decode, cut, scale, dither, encode), and the dithering of
// a card-sized picture against Qt's own conversion of the same picture.
#include <benchmark/benchmark.h>

#include "lenscape/imaging.h"
#include "testsupport/pictures.h"

namespace {

// A card face at 300 dots per inch.
constexpr int kCardWidth = 1016, kCardHeight = 648;

const std::vector<uint8_t>& CameraFrame() {
    static const auto frame = testsupport::PhotoFile(640, 480);
    return frame;
}

const imaging::Bitmap& CardPicture() {
    static const imaging::Bitmap card = testsupport::Photo(kCardWidth, kCardHeight);
    return card;
}

// Argument: bits per pixel of the ticket's bitmap (1 monochrome, 24 colour).
void BM_CaptureToTicket(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const imaging::Bitmap frame = imaging::Decode(CameraFrame());
        const imaging::Bitmap visible = imaging::CopyRect(frame, 176, 0, 288, 480);
        const imaging::Bitmap scaled = imaging::Resample(visible, 300, 500);
        const imaging::Bitmap reduced = imaging::ReduceColours(scaled, bits);
        auto file = imaging::Encode(reduced, imaging::kFormatBmp, bits, 75);
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_CaptureToTicket)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

// Argument: bits per pixel (1 black and white, 8 optimised palette).
void BM_DitherCard(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    for (auto _ : state) {
        imaging::Bitmap reduced = imaging::ReduceColours(CardPicture(), bits);
        benchmark::DoNotOptimize(reduced.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCardWidth * kCardHeight);
}
BENCHMARK(BM_DitherCard)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The same picture through QImage's own diffusion dithering.
void BM_QtConvertCard(benchmark::State& state) {
    const QImage::Format format =
        state.range(0) == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    for (auto _ : state) {
        QImage converted = CardPicture().image().convertToFormat(format, Qt::DiffuseDither);
        benchmark::DoNotOptimize(converted.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCardWidth * kCardHeight);
}
BENCHMARK(BM_QtConvertCard)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
