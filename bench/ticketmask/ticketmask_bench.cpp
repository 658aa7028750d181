// Hot paths of ticket objects: expanding text lines (every text object of
// every layer of every ticket), looking variables up, loading and selecting
// a mask file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>

#include "vendrix/tick_object.h"

namespace {

// Builds a mask file with one 1016 x 648 mask holding `objects` text objects, where text object i
// names the number 10000 + i.
std::vector<uint8_t> SampleFile(int objects) {
    MASKFILE_HEADER h{};
    h.magic = kMaskFileMagic;
    MaskSource mask{};
    mask.header.magic = kMaskMagic;
    mask.header.width = 1016;
    mask.header.height = 648;
    mask.header.flags = kMaskAlongWidth;
    FONT_RECORD font{};
    std::strcpy(font.faceName, "Arial");
    for (int i = 0; i < objects; ++i) {
        OBJ_PROPERTY p{};
        p.type = kObjText;
        p.right = 400;
        p.bottom = 40;
        mask.objects.push_back(
            {p, TextObjectData(font, "Nr ~a/" + std::to_string(10000 + i) + "#1S%9d|~")});
    }
    return WriteMaskFile(h, {mask});
}

void BM_CreateLine(benchmark::State& state) {
    CTickObject t;
    t.SetData(10010, "Anna");
    t.SetData(10011, "Muster");
    t.SetData(10003, 1234567);
    t.SetData(10020, std::time_t{1516802700});
    const char* line =
        "~V/10010#00%s|~ ~N/10011#00%s|~, Nr. ~S/10003#1S%9d|~, ab ~F/10020#00%d.%m.%Y|~";
    // One fixed line with four variable fields is expanded on every iteration.
    for (auto _ : state) benchmark::DoNotOptimize(t.CreateLine(line));
}
BENCHMARK(BM_CreateLine);

void BM_VariableLookup(benchmark::State& state) {
    CTickObject t;
    // Variables 10000 up to 10000 + range - 1 are set, so every lookup below hits an existing
    // variable.
    for (int i = 0; i < state.range(0); ++i) t.SetData(10000 + i, i);
    int32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.GetVariable(10000 + n));
        // A stride of 7 shares no factor with 16 or 1024, so n visits every variable before
        // repeating; with 16 variables the order is 0, 7, 14, 5, ...
        n = (n + 7) % static_cast<int32_t>(state.range(0));
    }
}
BENCHMARK(BM_VariableLookup)->Arg(16)->Arg(1024);

void BM_LoadAndSelect(benchmark::State& state) {
    const auto file = SampleFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh object on each iteration means every load starts from empty state.
        CTickObject t;
        benchmark::DoNotOptimize(t.LoadMaskFile(file.data(), static_cast<int64_t>(file.size())));
        benchmark::DoNotOptimize(t.SelectMask(0));
    }
}
BENCHMARK(BM_LoadAndSelect)->Arg(10)->Arg(200);

void BM_FindPlaceholder(benchmark::State& state) {
    const auto file = SampleFile(200);
    CTickObject t;
    t.LoadMaskFile(file.data(), static_cast<int64_t>(file.size()));
    t.SelectMask(0);
    // 10199 is the number of the last of the 200 text objects built by SampleFile(200).
    for (auto _ : state) benchmark::DoNotOptimize(t.FindPlaceholder(10199));
}
BENCHMARK(BM_FindPlaceholder);

}  // namespace

BENCHMARK_MAIN();
