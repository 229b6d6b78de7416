// ScanText on a text held in memory (fmemopen, so no disk and no page cache
// is involved), next to two references over the same bytes: a loop that
// reads every byte from memory, and fgets(buffer, 80, stream) over the same
// kind of stream touching every byte it delivers. Figures are meant to be
// read as ratios against these references from the same run.
//
// The text is the file named by the environment variable
// TEXTFILECHECK_BENCH_TEXT, or else the one the build generated with
// bench/make_text.py. The scanner record is the one named by
// TEXTFILECHECK_SCANNER (portable, sse2, avx2, avx512 or neon), or else the one a
// call of the library takes on this processor; each benchmark's label
// names it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "scan/block_classifier.h"
#include "scan/block_scratch.h"
#include "scan/instruction_sets.h"
#include "scan/piece_lines.h"
#include "scan/scan_counts.h"
#include "scan/scanner_table.h"
#include "scan/text_scanner.h"
#include "text_statistics.h"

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

// The record the benchmarks run.
const textfilecheck::Scanner& BenchmarkScanner() {
    const char* name = std::getenv(textfilecheck::SCANNER_VARIABLE);
    if (name == nullptr || *name == '\0') return textfilecheck::ScannerForThisProcessor();
    const textfilecheck::Scanner* scanner = textfilecheck::FindScanner(name);
    if (scanner == nullptr) throw std::runtime_error(std::string("no scanner record runs here by the name ") + name);
    return *scanner;
}

// The library's settings on one thread, with the benchmark's record.
textfilecheck::ScanSettings BenchmarkSettings() {
    textfilecheck::ScanSettings settings = textfilecheck::DefaultScanSettings();
    settings.threads = 1;
    settings.scanner = &BenchmarkScanner();
    return settings;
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
    const textfilecheck::ScanSettings settings = BenchmarkSettings();
    for (auto _ : state) {
        textfilecheck::ResetStatistics(*stats);
        std::FILE* stream = OpenInMemory(text);
        textfilecheck::ScanTextWith(stream, *stats, *workspace, settings);
        std::fclose(stream);
        benchmark::DoNotOptimize(stats->totalWords);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["words"] = static_cast<double>(stats->totalWords);
    state.SetLabel(settings.scanner->name);
}

// The one-pass scan of the text's first range(0) bytes with the histogram
// counted by single bytes (range(1) == 0) or by byte pairs from the first
// block on (1), in a workspace made for each scan as a call makes it: the
// size from which the pairs pay for clearing and folding their table is the
// scan's PAIRS_FROM_BYTES.
void ScanPrefixBySinglesOrPairs(benchmark::State& state) {
    const std::string& whole = BenchmarkText();
    const std::string text = whole.substr(0, static_cast<std::size_t>(state.range(0)));
    auto stats = std::make_unique<textfilecheck::TextStatistics>();
    textfilecheck::ScanSettings settings = BenchmarkSettings();
    settings.pairsFrom = state.range(1) == 0 ? UINT64_MAX : 0;
    for (auto _ : state) {
        textfilecheck::ResetStatistics(*stats);
        const std::unique_ptr<textfilecheck::ScanWorkspace> workspace(new textfilecheck::ScanWorkspace);
        std::FILE* stream = OpenInMemory(text);
        textfilecheck::ScanTextWith(stream, *stats, *workspace, settings);
        std::fclose(stream);
        benchmark::DoNotOptimize(stats->totalWords);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetLabel(settings.scanner->name);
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

// The block scan's pieces and lines alone, block by block over the text
// as the scan reads it (classified first, which is the same for every
// way): the AVX-512 record's way where TEXTFILECHECK_SCANNER is avx512,
// the portable one otherwise.
void CutPiecesInMemory(benchmark::State& state) {
    std::string text = BenchmarkText();
    const std::size_t size = text.size();
    text.append(textfilecheck::BLOCK_SLACK, ' ');
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    auto scratch = std::make_unique<textfilecheck::BlockScratch>();
    std::memset(scratch.get(), 0, sizeof *scratch);
    textfilecheck::BlockClassifier classify = textfilecheck::ClassifyBlockPortable;
    textfilecheck::PieceCutter cut = textfilecheck::CutPiecesCountingLines;
    const char* label = "portable";
#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
    if (std::strcmp(BenchmarkScanner().name, "avx512") == 0) {
        classify = textfilecheck::ClassifyBlockAvx512;
        cut = textfilecheck::CutPiecesCountingLinesAvx512;
        label = "avx512";
    }
#endif
    textfilecheck::ScanCounts counts{};
    for (auto _ : state) {
        textfilecheck::ResetCounts(counts);
        for (std::size_t offset = 0; offset < size;) {
            const std::size_t length = std::min(textfilecheck::READ_BLOCK_SIZE, size - offset);
            const std::size_t groups = (length + textfilecheck::GROUP_BYTES - 1) / textfilecheck::GROUP_BYTES;
            if (classify(bytes + offset, groups, scratch->masks)) throw std::runtime_error("a NUL in the text");
            std::memset(scratch->masks + groups, 0, 3 * sizeof scratch->masks[0]);
            const std::size_t complete = cut(*scratch, length, offset + length == size, counts);
            offset += complete == 0 ? length : complete;
        }
        benchmark::DoNotOptimize(counts.lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["lines"] = static_cast<double>(counts.lines);
    state.SetLabel(label);
}

BENCHMARK(TouchEveryByte)->Unit(benchmark::kMillisecond);
BENCHMARK(FgetsTouchEveryByte)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTextInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(CutPiecesInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanPrefixBySinglesOrPairs)
    ->ArgsProduct({{1 << 10, 4 << 10, 16 << 10, 64 << 10, 256 << 10, 512 << 10, 1 << 20, 2 << 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
