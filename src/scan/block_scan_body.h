// The scan of one block, written once as a template over the way the word
// batches handle their texts, and built once per instruction set that has
// a way of its own (scanner_portable.cpp, scanner_avx2.cpp). How it works:
//
// The input is read in blocks of READ_BLOCK_SIZE bytes, each cut into the
// pieces fgets(buffer, 80, stream) would deliver; the bytes behind a block's
// last whole piece start the next block. A block is classified at once into
// one 64-bit mask per class and 64 bytes (block_classifier.h). The pieces
// follow from the newline mask and the 79-byte cut of long lines, and one
// pass over the newline bits counts the lines from each piece's visible bytes
// and marks where each piece starts (a block with a NUL lists its pieces
// first, as its masks lose the bytes behind each NUL). Word runs are then
// found in the word mask as a whole, a piece start ending any run there: the
// run starts and the run ends become masks, and each word is cut from its
// start to the first end bit behind it. An apostrophe right behind a run is a
// contraction. Bytes behind a NUL in its piece are taken out of every mask,
// as they are never examined. While the word table fills, words go through it
// one at a time in text order; once it is full, their order no longer matters
// and they go in batches: a batch's words are cut first and then hashed and
// looked up together, so that the look-ups overlap. The per-class counters
// (letters, vowels, marks...) come from a histogram of every examined byte
// (byte_histogram.h), summed once at the end, so that the per-byte work is
// one increment, or one per two bytes in a long text, or, where the record
// counts the most common ranges of values in vector registers, one
// increment for the few bytes outside them (block_histogram.h).
#ifndef TEXTFILECHECK_SCAN_BLOCK_SCAN_BODY_H
#define TEXTFILECHECK_SCAN_BLOCK_SCAN_BODY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/block_classifier.h"
#include "scan/block_histogram.h"
#include "scan/block_scratch.h"
#include "scan/byte_histogram.h"
#include "scan/piece_lines.h"
#include "scan/piece_reader.h"
#include "scan/scan_counts.h"
#include "scan/word_loops.h"
#include "scan/word_runs.h"
#include "scan/word_sink.h"

namespace textfilecheck {

// One block: returns the end of its last whole piece, or, for FirstWords,
// 0 once the list is full. The histogram goes into pairs unless that is
// null. TEXTS is how the batches handle their texts, COUNT_BYTES how the
// histogram is counted, CUT_PIECES how a block without NUL is cut into
// pieces and its lines counted.
template <class TEXTS, BlockHistogram COUNT_BYTES = CountBlockBytes, PieceCutter CUT_PIECES = CutPiecesCountingLines>
TEXTFILECHECK_INLINE std::size_t ScanBlockBody(const unsigned char* bytes, std::size_t length, bool last,
                                               BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                               const WordSink& sink, BytePairCounts* pairs) {
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    const bool nul = classify(bytes, groups, scratch.masks);
    std::memset(scratch.masks + groups, 0, 3 * sizeof scratch.masks[0]);

    std::size_t complete = 0;
    if (!nul) {
        complete = CUT_PIECES(scratch, length, last, counts);
    } else {
        // The pieces come from the masks as read, and the lines from the
        // masks with the bytes behind each NUL taken out.
        std::memset(scratch.pieceStarts, 0, (groups + 3) * sizeof scratch.pieceStarts[0]);
        const std::size_t pieces = CutPieces(scratch.masks, length, last, scratch.pieceEnds, &complete);
        DropBehindNul(bytes, scratch, pieces);
        CountLines(scratch, groups, pieces, counts);
    }

    if (sink.mode == WordMode::Count) {
        ListWordRuns<false, TEXTS::SETS_MIXED_RUNS_APART>(scratch, complete, counts);
        CountListedWords<TEXTS>(bytes, scratch, 0, complete, counts, sink);
    } else {
        const std::size_t words = ListWordRuns<true, TEXTS::SETS_MIXED_RUNS_APART>(scratch, complete, counts);
        if (sink.mode == WordMode::FirstWords) {
            // The block's other figures are left incomplete: a segment that
            // stops here is counted again with the whole table.
            CountWords<WordMode::FirstWords>(bytes, scratch, 0, words, counts, sink);
            if (sink.list->size == WORD_TABLE_CAPACITY) return 0;
        } else {
            // Words are listed until the table is full, and the rest of the
            // block is counted through it.
            const std::size_t filled = CountWords<WordMode::Fill>(bytes, scratch, 0, words, counts, sink);
            if (filled < words)
                CountListedWords<TEXTS>(bytes, scratch, scratch.wordStarts[filled], complete, counts,
                                        CountingSink(sink));
        }
    }
    COUNT_BYTES(bytes, complete, nul, scratch, counts, pairs);
    return complete;
}

}  // namespace textfilecheck

#endif
