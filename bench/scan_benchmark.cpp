// ScanText on a text held in memory (fmemopen, so no disk and no page cache
// is involved), next to two references over the same bytes: a loop that
// reads every byte from memory, and fgets(buffer, 80, stream) over the same
// kind of stream touching every byte it delivers. Figures are meant to be
// read as ratios against these references from the same run.
//
// The text is the file named by the environment variable
// TEXTFILECHECK_BENCH_TEXT, or else the one the build generated with
// bench/make_text.py.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "text_statistics.h"
#include "scan/text_scanner.h"

namespace {

const std::string& BenchmarkText() {
    static const std::string text = [] {
        const char* path = std::getenv("TEXTFILECHECK_BENCH_TEXT");
        if (path == nullptr || *path == '\0') path = TEXTFILECHECK_BENCH_DEFAULT_TEXT;
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr) throw std::runtime_error(std::string("cannot open benchmark text ") + path);
        std::string bytes;
        char block[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
        std::fclose(file);
        if (bytes.empty()) throw std::runtime_error(std::string("empty benchmark text ") + path);
        return bytes;
    }();
    return text;
}

std::FILE* OpenInMemory(const std::string& text) {
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (stream == nullptr) throw std::runtime_error("fmemopen failed");
    return stream;
}

void ScanTextInMemory(benchmark::State& state) {
    const std::string& text = BenchmarkText();
    auto stats = std::make_unique<textfilecheck::TextStatistics>();
    auto workspace = std::make_unique<textfilecheck::ScanWorkspace>();
    for (auto _ : state) {
        textfilecheck::ResetStatistics(*stats);
        std::FILE* stream = OpenInMemory(text);
        textfilecheck::ScanText(stream, *stats, *workspace);
        std::fclose(stream);
        benchmark::DoNotOptimize(stats->totalWords);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["words"] = static_cast<double>(stats->totalWords);
}

// Reference: every byte read once from memory and folded into a sum.
void TouchEveryByte(benchmark::State& state) {
    const std::string& text = BenchmarkText();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const char byte : text) sum += static_cast<unsigned char>(byte);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Reference: the pieces a plain fgets loop delivers, every byte up to the
// piece's zero byte touched.
void FgetsTouchEveryByte(benchmark::State& state) {
    const std::string& text = BenchmarkText();
    char buffer[80];
    for (auto _ : state) {
        std::FILE* stream = OpenInMemory(text);
        unsigned sum = 0;
        while (std::fgets(buffer, sizeof buffer, stream) != nullptr)
            for (const char* byte = buffer; *byte != '\0'; ++byte) sum += static_cast<unsigned char>(*byte);
        std::fclose(stream);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(TouchEveryByte)->Unit(benchmark::kMillisecond);
BENCHMARK(FgetsTouchEveryByte)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTextInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
