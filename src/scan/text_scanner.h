// The scan that fills the statistics record from a stream. Its counting
// rules are stated plainly, one byte at a time, in the reference scan of
// tests/support/reference_scan.h, which the tests and the fuzzer compare
// this scanner with; docs/design.md tells how the fast way gets the same
// figures.
#ifndef TEXTFILECHECK_SCAN_TEXT_SCANNER_H
#define TEXTFILECHECK_SCAN_TEXT_SCANNER_H

#include <cstdint>
#include <cstdio>

#include "scan/scan_workspace.h"
#include "text_statistics.h"

namespace textfilecheck {

// Where a one-pass scan starts counting its histogram by pairs. Clearing
// and folding the pair table costs about 22 microseconds a scan, and pairs
// save about 0.16 microseconds per KiB (bench/scan_benchmark.cpp,
// ScanPrefixBySinglesOrPairs, on the Brown corpus: 64 KiB 118 us by single
// bytes and 134 us by pairs, 256 KiB 438 and 420, 2 MiB 3566 and 3220).
// From 256 KiB on, a text that pays for the table loses at most 5% and gains
// from about 400 KiB on.
constexpr std::uint64_t PAIRS_FROM_BYTES = 256u << 10;

// The settings of ScanText, with the cap on threads read now.
ScanSettings DefaultScanSettings();

// Reads input to its end and fills stats, which holds its start values: all
// counters, the histogram, the word table, the end-of-scan fix-ups and the
// character ranking. It does not close the stream. Returns false on a read
// error; stats then holds the figures of what was read before it.
//
// One pass on the calling thread, unless the environment variable
// TEXTFILECHECK_THREADS, read at each call, allows more threads and input is
// a large regular file: then its segments are scanned side by side
// (parallel_scan.h), with the same figures. Every thread is joined before
// the call returns.
bool ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace);

// The same with the settings given: for the tests, which scan small files
// in many segments, by byte pairs and with every scanner record.
bool ScanTextWith(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings);

}  // namespace textfilecheck

#endif
