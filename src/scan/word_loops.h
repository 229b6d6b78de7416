// The word loops of a block: while the list may grow, words one at a time
// in text order; once it is fixed, in batches whose look-ups overlap.
#ifndef TEXTFILECHECK_SCAN_WORD_LOOPS_H
#define TEXTFILECHECK_SCAN_WORD_LOOPS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/character_classes.h"
#include "scan/scan_counts.h"
#include "scan/stored_text.h"
#include "scan/word_runs.h"
#include "scan/word_sink.h"
#include "scan/word_table.h"

namespace textfilecheck {

// Counts a word's text the whole way, out of line.
template <WordMode MODE>
void CountText(const WordSink& sink, const StoredText& text) {
    if (MODE == WordMode::Fill || MODE == WordMode::FirstWords) CountWord(sink.index, *sink.list, text);
    if (MODE == WordMode::Count) CountListedWord(sink.index, sink.texts, sink.counts, text);
}

// A plain word (see PlainWordText) counted the whole way, out of line: the
// way of the words that the first entry of the index does not settle. The
// word loop calls it with as few arguments as can be, so that its own
// values stay in registers.
template <WordMode MODE>
TEXTFILECHECK_OUT_OF_LINE void CountPlainWordPastFirstEntry(const unsigned char* word, std::size_t length,
                                                            const WordSink& sink) {
    CountText<MODE>(sink, PlainWordText(word, length));
}

// A word that holds "other" bytes, or is longer than one mask window: the
// others store nothing, so its text is gathered byte by byte. A word of
// "other" bytes only has length 0: it counts as a word and nothing more.
// Returns the word's length. Out of line, like the look-up past the first
// entry: about one word in a hundred comes here, and inlined its loop and
// text buffer would take registers from the word loop, which then spills.
template <WordMode MODE>
TEXTFILECHECK_OUT_OF_LINE Count CountMixedWord(const unsigned char* position, const unsigned char* end,
                                               const WordSink& sink) {
    char text[STORED_TEXT_SIZE] = {};
    Count length = 0;
    for (; position != end; ++position) {
        const char stored = STORED_FORM[*position];
        if (stored == 0) continue;
        if (length < MAX_WORD_LENGTH) text[length] = stored;
        ++length;
    }
    if (length != 0) CountText<MODE>(sink, LoadStoredText(text));
    return length;
}

// A word that is not plain, counted the mixed way, its length measured
// whole if it is long.
template <WordMode MODE>
TEXTFILECHECK_INLINE void CountOtherWord(const unsigned char* bytes, BlockScratch& scratch, std::size_t start,
                                         std::size_t shortLength, ScanCounts& counts, const WordSink& sink) {
    const std::size_t length = shortLength == LONG_RUN ? LongRunLength(scratch.endBits, start) : shortLength;
    CountMixedLength(CountMixedWord<MODE>(bytes + start, bytes + start + length, sink), scratch, counts);
}

// Words first to last of the block while the list may grow (Fill and
// FirstWords); returns where it stopped: at last, or where the list filled
// up. Words are listed in the order they come, so one at a time.
//
// The loop keeps few values live, so that few of them spill to the stack:
// an offset into the list of starts, and the lengths of the words as one
// byte each in seenLengths (one store, where the longest and the shortest
// would take two compares and two moves), turned into the longest and
// shortest word once at the end.
template <WordMode MODE>
TEXTFILECHECK_INLINE std::size_t CountWords(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                            std::size_t last, ScanCounts& counts, const WordSink& sink) {
    static_assert(MODE != WordMode::Count, "a fixed list counts in batches (CountListedWords)");
    // The sink's parts in locals, which the compiler keeps in registers.
    WordIndex index = sink.index;
    // Filling goes through the call's index, of WORD_INDEX_BITS: said as a
    // constant, so that the hash's shifts are too.
    if (MODE == WordMode::Fill) index.bits = WORD_INDEX_BITS;
    WordList* const list = sink.list;
    unsigned char* const seenLengths = scratch.seenLengths;
    // The starts are walked by a negative offset from the last one, which
    // counts up to 0: one value for both the position and the loop's end.
    const std::uint16_t* const startsEnd = scratch.wordStarts + last;
    auto offset = static_cast<std::ptrdiff_t>(first) - static_cast<std::ptrdiff_t>(last);
    for (; offset != 0; ++offset) {
        if (list->size == WORD_TABLE_CAPACITY) break;
        const std::size_t start = startsEnd[offset];
        const std::size_t length = RunLengthUpToLong(scratch.endBits, start);
        if (!IsPlainWord(scratch, start, length)) {
            CountOtherWord<MODE>(bytes, scratch, start, length, counts, sink);
            continue;
        }
        seenLengths[length] = 1;
        if (CountWordAtFirstEntry(index, *list, PlainWordText(bytes + start, length)))
            CountPlainWordPastFirstEntry<MODE>(bytes + start, length, sink);
    }
    TakeSeenLengths(scratch, counts);
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(last) + offset);
}

// Counting through a fixed list (Count) does not depend on the order of the
// words, so it goes in batches: a first loop cuts the plain words of a
// stretch of the block and stores their texts (BatchWord), and a second one
// hashes and counts them (CountBatch). The second loop is short and the
// look-ups of a whole batch, which wait on the nearest caches, are under way
// at once instead of each one behind its word's cutting; hashing there
// leaves the cutting loop the registers it needs. The rare words with
// "other" bytes or longer than a mask window are put aside and counted after
// the batch, so that the cutting loop calls nothing and keeps its values in
// registers. The batch takes the words of BATCH_GROUPS groups of the block
// at a time, from their start bits (block_scratch.h: WORD_BATCH_SIZE).

// Cuts the run of length bytes that starts offset bytes into the group at
// base, whose bytes are at groupBytes: a plain word (plain: a run below
// CUT_LENGTHS without "other" bytes) joins the batch with its text, any
// other run is put aside. TEXTS is how the batches handle texts
// (TextsAsWords or TextsAsVectors below).
template <class TEXTS>
TEXTFILECHECK_INLINE void BatchRun(const unsigned char* groupBytes, BlockScratch& scratch, std::size_t base,
                                   std::size_t offset, std::size_t length, bool plain, BatchedWord*& batched,
                                   std::uint16_t*& asideEnd) {
    if (!plain) {
        *asideEnd++ = static_cast<std::uint16_t>(base + offset);
        return;
    }
    scratch.seenLengths[length] = 1;
    TEXTS::Cut(groupBytes + offset, length, *batched++);
}

// A batched word that its first entry does not settle, counted the whole
// way, out of line. It takes the word where it lies in the batch, so that
// the counting loop keeps no copy of it in memory.
void CountBatchedWordPastFirstEntry(const BatchedWord& word, const WordSink& sink);

// Counts the batched words from begin to end.
TEXTFILECHECK_INLINE void CountBatch(const BatchedWord* begin, const BatchedWord* end, const WordSink& sink) {
    const WordIndex index = sink.index;
    const ListedText* const texts = sink.texts;
    Count* const wordCounts = sink.counts;
    for (const BatchedWord* word = begin; word != end; ++word) {
        const StoredText text{word->first, word->second, word->last};
        if (CountListedWordAt(index, FirstProbe(text, index.key, WORD_INDEX_BITS), texts, wordCounts, text))
            CountBatchedWordPastFirstEntry(*word, sink);
    }
}

// How the batches cut a plain word's stored text from the block and count
// it through the list: this portable way in three words, or TextsAsVectors.
struct TextsAsWords {
    // Whether the way has the block's mixed runs set apart (ListWordRuns)
    // and a CutPlainBatch of its own for the plain runs of every batch, in
    // place of CutBatch, which looks at the "other" bits of each word of a
    // batch that holds one.
    static constexpr bool SETS_MIXED_RUNS_APART = false;
    // The stored text of the plain word of length bytes at word, into into.
    static TEXTFILECHECK_INLINE void Cut(const unsigned char* word, std::size_t length, BatchedWord& into) {
        const StoredText stored = PlainWordText(word, length);
        into.first = stored.first;
        into.second = stored.second;
        into.last = stored.last;
    }
    static TEXTFILECHECK_INLINE void CountBatch(const BatchedWord* begin, const BatchedWord* end,
                                                const WordSink& sink) {
        textfilecheck::CountBatch(begin, end, sink);
    }
    // Cuts the words that start in groups first to stop - 1 into the batch
    // (CutBatchOfEitherWay below).
    static TEXTFILECHECK_INLINE void CutBatch(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                              std::size_t stop, std::uint64_t kept, BatchedWord*& batched,
                                              std::uint16_t*& asideEnd);
};

// Counts the batch up to batched, then the words put aside up to asideEnd.
template <class TEXTS>
TEXTFILECHECK_INLINE void CountBatchAndAside(const unsigned char* bytes, BlockScratch& scratch,
                                             const BatchedWord* batched, const std::uint16_t* asideEnd,
                                             ScanCounts& counts, const WordSink& sink) {
    TEXTS::CountBatch(scratch.batch.words, batched, sink);
    for (const std::uint16_t* aside = scratch.batch.aside; aside != asideEnd; ++aside)
        CountOtherWord<WordMode::Count>(bytes, scratch, *aside, RunLengthUpToLong(scratch.endBits, *aside), counts,
                                        sink);
}

// Whether the words that start in groups first to stop - 1 may hold an
// "other" byte: their bytes end in group stop at the latest, as a run that
// reaches further is a LONG_RUN, which is put aside whatever it holds.
TEXTFILECHECK_INLINE bool HoldsOthers(const BlockScratch& scratch, std::size_t first, std::size_t stop) {
    std::uint64_t others = 0;
    for (std::size_t group = first; group <= stop; ++group) others |= scratch.otherBits[group];
    return others != 0;
}

// Cuts the runs of every start of one group but the last, at the bytes of
// the group from base: the i-th end of ends ends the i-th start's run, in
// the group, so that its length is the distance between the two bits.
// Returns the last start. With OTHERS, those runs that hold an "other" byte
// of others (the group's) are put aside.
template <class TEXTS, bool OTHERS>
TEXTFILECHECK_INLINE std::uint64_t CutRunsButLast(const unsigned char* groupBytes, BlockScratch& scratch,
                                                  std::size_t base, std::uint64_t starts, std::uint64_t& ends,
                                                  std::uint64_t others, BatchedWord*& into, std::uint16_t*& aside) {
    for (std::uint64_t later = starts & (starts - 1); later != 0; starts = later, later &= later - 1) {
        const unsigned offset = TrailingZeros(starts);
        const unsigned length = TrailingZeros(ends) - offset;
        // The run's bytes as bits: its end bit less its start bit.
        const std::uint64_t run = (ends & (0 - ends)) - (starts & (0 - starts));
        ends &= ends - 1;
        BatchRun<TEXTS>(groupBytes, scratch, base, offset, length, !OTHERS || (others & run) == 0, into, aside);
    }
    return starts;
}

// Cuts the words that start in groups first to stop - 1 into the batch, the
// first group's starts outside kept left out. MAY_HOLD_OTHERS is false for
// a batch whose bytes hold no "other" byte, as nearly every batch of prose:
// there a word is plain unless it is long, with no look at "other" bits;
// elsewhere only the groups that hold one look at them.
//
// Runs never nest, so the end bits of a group behind its first start end
// its runs in the order they start, and each but the last start's run ends
// at or before the next start, in the group: those runs are measured by
// walking the start bits and the end bits side by side, one bit search on
// each (CutRunsButLast), and are shorter than a group, where a window of
// end bits per word took a load, a shift, a guard and a bit search. The
// last start's run may end in one of the two groups behind, and is measured
// by its window (RunLengthUpToLong).
template <class TEXTS, bool MAY_HOLD_OTHERS>
TEXTFILECHECK_INLINE void CutBatch(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                   std::size_t stop, std::uint64_t kept, BatchedWord*& batched,
                                   std::uint16_t*& asideEnd) {
    static_assert(CUT_LENGTHS == GROUP_BYTES && CUT_LENGTHS <= SEEN_LENGTHS, "a group's runs are cut by mask");
    // The two write positions in locals, written back once: through the
    // references, every store of the loop could change them, and the
    // compiler would load and store them once a word.
    BatchedWord* into = batched;
    std::uint16_t* aside = asideEnd;
    for (std::size_t group = first; group != stop; ++group) {
        std::uint64_t starts = scratch.startBits[group] & kept;
        kept = ~std::uint64_t{0};
        if (starts == 0) continue;
        const std::size_t base = group * GROUP_BYTES;
        const unsigned char* const groupBytes = bytes + base;
        // An end at the first start or before it ends a run of the group
        // before, or one left out.
        std::uint64_t ends = scratch.endBits[group] & (~std::uint64_t{1} << TrailingZeros(starts));
        const std::uint64_t others = MAY_HOLD_OTHERS ? scratch.otherBits[group] : 0;
        starts = MAY_HOLD_OTHERS && others != 0
                     ? CutRunsButLast<TEXTS, true>(groupBytes, scratch, base, starts, ends, others, into, aside)
                     : CutRunsButLast<TEXTS, false>(groupBytes, scratch, base, starts, ends, others, into, aside);
        const std::size_t offset = TrailingZeros(starts);
        const std::size_t length = RunLengthUpToLong(scratch.endBits, base + offset);
        const bool plain = MAY_HOLD_OTHERS ? IsPlainWord(scratch, base + offset, length) : length != LONG_RUN;
        BatchRun<TEXTS>(groupBytes, scratch, base, offset, length, plain, into, aside);
    }
    batched = into;
    asideEnd = aside;
}

// CutBatch for groups first to stop - 1, the way their "other" bits ask.
template <class TEXTS>
TEXTFILECHECK_INLINE void CutBatchOfEitherWay(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                              std::size_t stop, std::uint64_t kept, BatchedWord*& batched,
                                              std::uint16_t*& asideEnd) {
    if (HoldsOthers(scratch, first, stop)) CutBatch<TEXTS, true>(bytes, scratch, first, stop, kept, batched, asideEnd);
    else CutBatch<TEXTS, false>(bytes, scratch, first, stop, kept, batched, asideEnd);
}

TEXTFILECHECK_INLINE void TextsAsWords::CutBatch(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                                 std::size_t stop, std::uint64_t kept, BatchedWord*& batched,
                                                 std::uint16_t*& asideEnd) {
    CutBatchOfEitherWay<TextsAsWords>(bytes, scratch, first, stop, kept, batched, asideEnd);
}

// Puts the mixed runs that start in groups first to stop - 1 aside, the
// first group's starts outside kept left out (for a way that sets the mixed
// runs apart).
TEXTFILECHECK_INLINE void PutMixedAside(const BlockScratch& scratch, std::size_t first, std::size_t stop,
                                        std::uint64_t kept, std::uint16_t*& asideEnd) {
    for (std::size_t group = first; group != stop; ++group) {
        std::uint64_t starts = scratch.mixedStartBits[group] & kept;
        kept = ~std::uint64_t{0};
        for (; starts != 0; starts &= starts - 1)
            *asideEnd++ = static_cast<std::uint16_t>(group * GROUP_BYTES + TrailingZeros(starts));
    }
}

// The words of the block that start at from or behind it, counted through a
// fixed list.
template <class TEXTS>
TEXTFILECHECK_INLINE void CountListedWords(const unsigned char* bytes, BlockScratch& scratch, std::size_t from,
                                           std::size_t complete, ScanCounts& counts, const WordSink& sink) {
    const std::size_t groups = complete / GROUP_BYTES + 1;
    // The first group's starts before from are left out, no other group's.
    std::uint64_t kept = ~LowBitsBelow64(from % GROUP_BYTES);
    for (std::size_t group = from / GROUP_BYTES; group < groups;) {
        const std::size_t stop = std::min(groups, group + BATCH_GROUPS);
        BatchedWord* batched = scratch.batch.words;
        std::uint16_t* asideEnd = scratch.batch.aside;
        if constexpr (TEXTS::SETS_MIXED_RUNS_APART) {
            TEXTS::CutPlainBatch(bytes, scratch, group, stop, kept, batched, asideEnd);
            if (scratch.mixedRuns) PutMixedAside(scratch, group, stop, kept, asideEnd);
        } else {
            TEXTS::CutBatch(bytes, scratch, group, stop, kept, batched, asideEnd);
        }
        group = stop;
        kept = ~std::uint64_t{0};
        CountBatchAndAside<TEXTS>(bytes, scratch, batched, asideEnd, counts, sink);
    }
    TakeSeenLengths(scratch, counts);
}

}  // namespace textfilecheck

#endif
