// The scanner table: one record per instruction set this build holds code
// for, each a classifier and a block scan that go together, and the one
// place that picks the record a call runs. The portable record is always
// there, first, and is the reference every other record must equal; the
// records follow from the slowest to the fastest.
#ifndef TEXTFILECHECK_SCAN_SCANNER_TABLE_H
#define TEXTFILECHECK_SCAN_SCANNER_TABLE_H

#include <cstddef>

#include "scan/block_classifier.h"
#include "scan/block_scanner.h"

namespace textfilecheck {

struct Scanner {
    const char* name;    // "portable", "sse2", "avx2", "avx512", "neon" or "simd128"
    bool (*runsHere)();  // whether this processor has the instructions the record needs
    BlockClassifier classify;
    BlockScanner scanBlock;
};

constexpr std::size_t MAX_SCANNERS = 5;

// Every record of this build that this processor can run, the portable one
// first, the fastest last; returns how many were written to list. Asks the
// processor each time: the library keeps no state between calls.
std::size_t RunnableScanners(const Scanner* (&list)[MAX_SCANNERS]);

// The fastest record this processor can run: the one a call takes unless
// it is told another (ScanSettings::scanner).
const Scanner& ScannerForThisProcessor();

// The record of that name, if this build holds it and this processor can
// run it; null otherwise. For the tests and the benchmark, which choose a
// record by name.
const Scanner* FindScanner(const char* name);

// The environment variable by which the test programs and the benchmark
// are told a record's name. The library itself never reads it: a call
// always runs ScannerForThisProcessor().
constexpr const char* SCANNER_VARIABLE = "TEXTFILECHECK_SCANNER";

}  // namespace textfilecheck

#endif
