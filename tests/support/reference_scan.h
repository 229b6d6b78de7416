// The counting rules stated as plainly as they can be: one
// fgets(buffer, 80, stream) call per piece, one decision per byte, every
// counter kept directly and the word table searched linearly. It is the
// reference the real scanner (src/scan/text_scanner.h) is compared with,
// in the differential tests and by the fuzzer: every shortcut the scanner
// takes (block masks, word runs, the histogram, the hashed index, the
// parallel segments) must give exactly these figures.
#ifndef TEXTFILECHECK_TESTS_REFERENCE_SCAN_H
#define TEXTFILECHECK_TESTS_REFERENCE_SCAN_H

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text_statistics.h"

namespace textfilecheck::testing {

struct ReferenceScan {
    TextStatistics stats;                              // every figure; the word table is in words
    std::vector<std::pair<std::string, Count>> words;  // first-seen order
};

// Reads stream to its end and counts it by the plain rules.
std::unique_ptr<ReferenceScan> ScanByReference(std::FILE* stream);
// The same for bytes, read from a temporary stream.
std::unique_ptr<ReferenceScan> ScanBytesByReference(const std::string& bytes);

// Every figure, word entry and ranking slot in which scanned differs from
// the reference, one line each naming it and both values.
std::vector<std::string> DifferencesFromReference(const TextStatistics& scanned, const ReferenceScan& reference);

// The pieces the library's block reader and piece cutter deliver for stream,
// read to its end: blocks cut by the reference classifier's newline masks.
// The reference for them is fgets(buffer, 80, stream). byPosition: the
// stream's file read by position from where the stream stands, as the scan
// reads a regular file, in reads of several blocks; else the stream read
// with fread, a block a read.
std::vector<std::string> PiecesOfReader(std::FILE* stream, bool byPosition);

// Every figure, word entry and ranking slot in which two scanned records
// differ, one line each.
std::vector<std::string> DifferencesBetween(const TextStatistics& left, const TextStatistics& right);

}  // namespace textfilecheck::testing

#endif
