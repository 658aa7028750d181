// The hot paths of an update check: the MD5 of every listed local file (the
// program file among them) and the reading of the service's reply.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mirandol/server/file_digest.h"
#include "mirandol/server/update_reply.h"

namespace {

using namespace mirandol::server;

void BM_FileMd5(benchmark::State& state) {
    // The process id in the name keeps concurrent runs from sharing the file.
    const auto file =
        std::filesystem::temp_directory_path() / ("update_bench_" + std::to_string(::getpid()));
    {
        std::ofstream out(file, std::ios::binary);
        const std::string block(1 << 20, 'x');
        // The file holds range(0) blocks of 1 MiB each.
        for (int64_t i = 0; i < state.range(0); ++i) out << block;
    }
    for (auto _ : state) benchmark::DoNotOptimize(FileMd5(file));
    // Multiplication binds before the shift, so this is iterations times MiB, shifted to bytes;
    // for example, 10 iterations of 16 MiB give 160 << 20.
    state.SetBytesProcessed(state.iterations() * state.range(0) << 20);
    std::filesystem::remove(file);
}
BENCHMARK(BM_FileMd5)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Builds a versions reply with `entries` file records, putting a comma before every record but the
// first.
std::string replyWith(int64_t entries) {
    std::string text =
        "{\"errorcode\":0,\"errormessage\":\"\",\"versionscount\":" + std::to_string(entries) +
        ",\"versionsdata\":[";
    for (int64_t k = 0; k < entries; ++k) {
        if (k) text += ',';
        text += "{\"filename\":\"Mirandol/daten/Datei" + std::to_string(k) +
                ".txt\",\"hashval\":\"9E107D9D372BB6826BD81D3542A419D6\",\"version\":\"2026." +
                std::to_string(k) + "\",\"url\":\"https://update.example/files\"}";
    }
    return text + "]}";
}

void BM_DecodeVersionsReply(benchmark::State& state) {
    const std::string text = replyWith(state.range(0));
    for (auto _ : state) {
        const auto reply = DecodeVersionsReply(text);
        // The timed work covers decoding the reply and deriving the local file name of each listed
        // file.
        for (const auto& f : reply->files) benchmark::DoNotOptimize(LocalFileName(f.filename));
    }
    // Each iteration counts as range(0) items, one per file record.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeVersionsReply)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
