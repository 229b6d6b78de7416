// The scan of one block as a function: the second half of a scanner record
// (scanner_table.h), beside the classifier it is handed.
#ifndef TEXTFILECHECK_SCAN_BLOCK_SCANNER_H
#define TEXTFILECHECK_SCAN_BLOCK_SCANNER_H

#include <cstddef>

#include "scan/block_classifier.h"
#include "scan/block_scratch.h"
#include "scan/byte_histogram.h"
#include "scan/instruction_sets.h"
#include "scan/scan_counts.h"
#include "scan/word_sink.h"

namespace textfilecheck {

// Scans the block of length bytes at bytes (the input's last bytes when last
// is set), classified by classify: adds its lines, words and histogram to
// counts, its words to sink, the histogram by byte pairs into pairs unless
// that is null. Returns the end of its last whole piece, where the next
// block starts, or, for WordMode::FirstWords, 0 once the list is full.
using BlockScanner = std::size_t (*)(const unsigned char* bytes, std::size_t length, bool last,
                                     BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                     const WordSink& sink, BytePairCounts* pairs);

// The block scan in portable code, for every instruction set that has no
// block scan of its own.
std::size_t ScanBlockPortable(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                              BlockScratch& scratch, ScanCounts& counts, const WordSink& sink, BytePairCounts* pairs);

#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
// The same built for AVX2 and the bit instructions beside it, its batches
// compared as vectors; call it only where ProcessorRunsAvx2().
std::size_t ScanBlockAvx2(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                          BlockScratch& scratch, ScanCounts& counts, const WordSink& sink, BytePairCounts* pairs);
#endif

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
// The same built for AVX-512; call it only where ProcessorRunsAvx512().
std::size_t ScanBlockAvx512(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                            BlockScratch& scratch, ScanCounts& counts, const WordSink& sink, BytePairCounts* pairs);
#endif

}  // namespace textfilecheck

#endif
