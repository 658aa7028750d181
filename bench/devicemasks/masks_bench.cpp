// Hot paths of the mask layer, measured on the station's built-in table:
// packing and unpacking every variable of a mask, text and date codings,
// and building a track from the raw bytes of a produce reply (cipher,
// mask from the mask-number field, selection, copy).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "zorlink32.h"

namespace {

const std::vector<uint8_t>& builtin() {
    static const std::vector<uint8_t> table = [] {
        std::ifstream in(BUILTIN_TDF, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }();
    return table;
}

int32_t pointCard() {
    ZR_SetTDFImage(builtin().data(), 1, 1, 8000);
    SetZRConstants(1, 1);
    return GetTrackHandle(1, 3);
}

void BM_PackAllVariables(benchmark::State& state) {
    const int32_t h = pointCard();
    const int n = GetNumOfVars(h);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const int32_t v = GetVarNumber(h, i);
            benchmark::DoNotOptimize(SetIData(h, v, (1 << (GetVarDimension(h, i) - 1)) - 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    ZR_CloseHandle(h);
}
BENCHMARK(BM_PackAllVariables);

void BM_UnpackAllVariables(benchmark::State& state) {
    const int32_t h = pointCard();
    const int n = GetNumOfVars(h);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(*GetIData(h, GetVarNumber(h, i)));
    }
    state.SetItemsProcessed(state.iterations() * n);
    ZR_CloseHandle(h);
}
BENCHMARK(BM_UnpackAllVariables);

void BM_VariableAsText(benchmark::State& state) {
    const int32_t h = pointCard();
    char text[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZR_SetVariable(h, 16, "123456"));
        benchmark::DoNotOptimize(ZR_GetVariable(h, 16, text));
    }
    ZR_CloseHandle(h);
}
BENCHMARK(BM_VariableAsText);

// A produce reply's bytes turned into a selected, deciphered track: what
// the write path does for every card before it talks to the reader.
void BM_TrackFromRawBytes(benchmark::State& state) {
    const int32_t h = pointCard();
    ZR_SetChipID(h, int16_t(state.range(0)));
    ZR_SetSerialNumber64(h, 0x1234567, 0);
    std::vector<uint8_t> raw(2 + ZR_GetImageSize(h));
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 37);
    raw[2] = 3 << 2;  // mask number 3 in the first six bits
    for (auto _ : state) {
        std::vector<uint8_t> copy = raw;
        ZR_SetRawDataBytes(h, copy.data(), int32_t(copy.size()));
        ZR_GetRawDataBytes(h, nullptr, 0);  // decipher in place
        const uint8_t* data = ZR_GetRawData(h);
        const int mask = data[2] >> 2;
        ZR_SelectMask(h, 1, mask);
        ZR_SetRawDataBytes(h, copy.data(), int32_t(copy.size()));
        benchmark::DoNotOptimize(ZR_GetImagePtr(h, 0, 0, 6));
    }
    ZR_CloseHandle(h);
}
BENCHMARK(BM_TrackFromRawBytes)->Arg(1)->Arg(25)->Arg(14);  // SNOW 2.0, RC4, serial mask

}  // namespace

BENCHMARK_MAIN();
