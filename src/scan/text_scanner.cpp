// The scanner. How it works:
//
// The input is read in blocks of READ_BLOCK_SIZE bytes, each cut into the
// pieces fgets(buffer, 80, stream) would deliver; the bytes behind a block's
// last whole piece start the next block. A block is classified at once into
// one 64-bit mask per class and 64 bytes (block_classifier.h). The pieces
// follow from the newline mask and the 79-byte cut of long lines. A first
// pass over the pieces counts lines from each piece's visible bytes and last
// byte, and marks where each piece starts. Word runs are then found in the
// word mask as a whole, a piece start ending any run there: the run starts
// and the run ends become masks, and each word is cut from its start to the
// first end bit behind it. An apostrophe right behind a run is a
// contraction. Bytes behind a NUL in its piece are taken out of every mask,
// as they are never examined. While the word table fills, words go through
// it one at a time in text order; once it is full, their order no longer
// matters and they go in batches: a batch's words are cut first and then
// hashed and looked up together, so that the look-ups overlap. The per-class
// counters (letters, vowels, marks...) come from a histogram of every
// examined byte (byte_histogram.h), summed once at the end, so that the
// per-byte work is one increment, or one per two bytes in a long text.
#include "scan/text_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
#include <immintrin.h>
#endif

#include "scan/bit_helpers.h"
#include "scan/block_scan.h"
#include "scan/character_classes.h"
#include "scan/character_ranking.h"
#include "scan/counted_marks.h"
#include "scan/parallel_scan.h"

static_assert(textfilecheck::SHORTEST_LINE_START == static_cast<textfilecheck::Count>(textfilecheck::LINE_BUFFER_SIZE),
              "no piece's line reaches the start value");

namespace textfilecheck {

namespace {

#if defined(__GNUC__) || defined(__clang__)
#define TEXTFILECHECK_INLINE inline __attribute__((always_inline))
#define TEXTFILECHECK_OUT_OF_LINE __attribute__((noinline))
#else
#define TEXTFILECHECK_INLINE inline
#define TEXTFILECHECK_OUT_OF_LINE
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the scanner reads masks and words byte-addressed, which needs a little-endian target"
#endif

// At least 57 bits of a mask array from position on, with one load: the
// array read as bytes from the one that holds the position's bit.
TEXTFILECHECK_INLINE std::uint64_t BitsFrom(const std::uint64_t* bits, std::size_t position) {
    std::uint64_t window;
    std::memcpy(&window, reinterpret_cast<const unsigned char*>(bits) + position / 8, sizeof window);
    return window >> (position % 8);
}
constexpr std::size_t BITS_FROM_WIDTH = 57;

TEXTFILECHECK_INLINE bool BitAt(const ClassMasks* masks, std::uint64_t ClassMasks::*field, std::size_t position) {
    return ((masks[position / GROUP_BYTES].*field >> (position % GROUP_BYTES)) & 1u) != 0;
}

// The bytes from the first NUL of a piece to its end are not examined: they
// leave every mask and are taken back out of the histogram (table 0). A
// block without NUL, nearly every one, never comes here.
void DropBehindNul(const unsigned char* bytes, BlockScratch& scratch, std::size_t pieces) {
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        for (std::size_t position = start; position < end; ++position) {
            if (!BitAt(scratch.masks, &ClassMasks::nul, position)) continue;
            for (std::size_t dropped = position; dropped < end; ++dropped) {
                ClassMasks& group = scratch.masks[dropped / GROUP_BYTES];
                const std::uint64_t keep = ~(std::uint64_t{1} << (dropped % GROUP_BYTES));
                group.word &= keep;
                group.other &= keep;
                group.apostrophe &= keep;
                group.newline &= keep;
                group.visible &= keep;
                --scratch.byteCounts[0][bytes[dropped]];
            }
            break;
        }
        start = end;
    }
}

// The line counters of every piece, and the piece starts as bits.
//
// A piece whose last byte is an examined newline ends a line; the line's
// length is every byte before it, whitespace included. A piece without one
// (cut at 79 bytes, by a NUL or by the end of the input) counts as a line
// without length if it holds a visible byte. Whether a piece ends a line is
// as unpredictable as the text, so the counters are set by arithmetic, in
// place of
//     if (newline) { ++lines; if (visible) measure(length - 1); else ++blankLines; }
//     else if (visible) ++lines;
TEXTFILECHECK_INLINE void CountLines(BlockScratch& scratch, std::size_t groups, std::size_t pieces,
                                     ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    for (std::size_t group = 0; group < groups + 2; ++group) scratch.visibleBits[group] = masks[group].visible;
    Count lines = 0;
    Count blankLines = 0;
    Count longest = counts.longestLine;
    Count shortest = counts.shortestLine;
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        scratch.pieceStarts[start / GROUP_BYTES] |= std::uint64_t{1} << (start % GROUP_BYTES);
        const std::size_t length = end - start;
        // Two windows: the first BITS_FROM_WIDTH bytes and the rest, their
        // lengths by arithmetic rather than by a branch on the length.
        const auto beyond = static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(BITS_FROM_WIDTH);
        const auto farLength = static_cast<std::size_t>(beyond & ~(beyond >> (8 * sizeof beyond - 1)));
        const std::uint64_t visibleBits =
            (BitsFrom(scratch.visibleBits, start) & LowBitsBelow64(std::min(length, BITS_FROM_WIDTH))) |
            (BitsFrom(scratch.visibleBits, start + BITS_FROM_WIDTH) & LowBitsBelow64(farLength));
        const auto newline = static_cast<Count>(BitAt(masks, &ClassMasks::newline, end - 1));
        const auto visible = static_cast<Count>(visibleBits != 0);
        const Count measured = 0 - (newline & visible);  // all ones when the line has a length
        const auto lineLength = static_cast<Count>(length - 1);
        lines += newline | visible;
        blankLines += newline & (visible ^ 1);
        // An unmeasured piece offers 0 as longest and SHORTEST_LINE_START,
        // above every length, as shortest: neither changes anything.
        const Count longestOffer = lineLength & measured;
        const Count shortestOffer = SHORTEST_LINE_START + ((lineLength - SHORTEST_LINE_START) & measured);
        longest = std::max(longest, longestOffer);
        shortest = std::min(shortest, shortestOffer);
        start = end;
    }
    counts.lines += lines;
    counts.blankLines += blankLines;
    counts.longestLine = longest;
    counts.shortestLine = shortest;
}

// The runs of word bytes in the first complete bytes, as a mask array of
// start bits, listed as positions too when LIST_STARTS is set, and a mask
// array of end bits (a bit at the position behind each run's last byte: the
// word loops find a run's end with one bit search from its start, cheaper
// than a second list), and the contractions; returns how many runs. A run
// ends at a piece start; an apostrophe there follows a word byte of the
// piece before, so it ends no word. The "other" bytes are copied out into a
// mask array of their own for the word loops.
template <bool LIST_STARTS>
TEXTFILECHECK_INLINE std::size_t ListWordRuns(BlockScratch& scratch, std::size_t complete, ScanCounts& counts) {
    const std::size_t lastGroup = complete / GROUP_BYTES;
    std::uint64_t carry = 0;  // the last word bit of the group before
    std::size_t starts = 0;
    Count contractions = 0;
    for (std::size_t group = 0; group <= lastGroup; ++group) {
        const ClassMasks& masks = scratch.masks[group];
        const std::uint64_t inside = group < lastGroup ? ~std::uint64_t{0} : LowBits(complete % GROUP_BYTES);
        const std::uint64_t word = masks.word & inside;
        const std::uint64_t pieceStart = scratch.pieceStarts[group];
        const std::uint64_t behindWord = (word << 1) | carry;  // bit k: byte k - 1 is a word byte
        carry = word >> 63;
        const std::uint64_t runStarts = word & (~behindWord | pieceStart);
        const std::uint64_t runEnds = behindWord & (~word | pieceStart);
        contractions += PopCount(behindWord & masks.apostrophe & inside & ~pieceStart);
        scratch.otherBits[group] = masks.other & inside;
        scratch.endBits[group] = runEnds;
        scratch.startBits[group] = runStarts;
        if (LIST_STARTS) starts += ListBits(runStarts, group * GROUP_BYTES, scratch.wordStarts + starts);
        else starts += PopCount(runStarts);
    }
    for (std::size_t group = lastGroup + 1; group <= lastGroup + 2; ++group) {
        scratch.otherBits[group] = 0;
        scratch.endBits[group] = 0;
    }
    counts.contractions += contractions;
    counts.words += static_cast<Count>(starts);
    return starts;
}

// For each stored length, which bits of the three words loaded from a word
// stay: one byte of ones per stored character, in memory order.
struct KeepMask {
    std::uint64_t first;
    std::uint64_t second;
    std::uint64_t last;
};

constexpr std::uint64_t KeepBytes(int bytes) {
    return bytes <= 0 ? 0 : bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// One row for every length a plain word can have (below BITS_FROM_WIDTH),
// the lengths past MAX_WORD_LENGTH keeping MAX_WORD_LENGTH bytes: the word
// loop then indexes the table by the length as it is, without a minimum.
constexpr std::array<KeepMask, BITS_FROM_WIDTH> MakeKeepMasks() {
    std::array<KeepMask, BITS_FROM_WIDTH> masks{};
    for (int length = 0; length < static_cast<int>(BITS_FROM_WIDTH); ++length) {
        const int kept = std::min(length, MAX_WORD_LENGTH);
        masks[length] = KeepMask{KeepBytes(kept), KeepBytes(kept - 8), KeepBytes(kept - 16)};
    }
    return masks;
}

constexpr auto KEEP_MASKS = MakeKeepMasks();

TEXTFILECHECK_INLINE std::uint64_t Load64(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A word of letters and digits only, length (below BITS_FROM_WIDTH) bytes
// at word: its stored text is its first MAX_WORD_LENGTH bytes with bit 0x20
// set, which lower-cases the letters and leaves the digits as they are. It
// is loaded in three 8-byte words (the block's slack lets us read past it)
// and cut with a mask chosen by length, instead of being copied byte by
// byte.
TEXTFILECHECK_INLINE StoredText PlainWordText(const unsigned char* word, std::size_t length) {
    constexpr std::uint64_t LOWER_CASE_BITS = 0x2020202020202020u;
    static_assert(BLOCK_SLACK >= 24, "three words may be loaded from the last byte of a block");
    const KeepMask& keep = KEEP_MASKS[length];
    return StoredText{(Load64(word) | LOWER_CASE_BITS) & keep.first, (Load64(word + 8) | LOWER_CASE_BITS) & keep.second,
                      static_cast<std::uint32_t>((Load64(word + 16) | LOWER_CASE_BITS) & keep.last)};
}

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

// The length of the word run that starts at start: the distance to the first
// end bit behind it. The window from start holds BITS_FROM_WIDTH bits; a
// guard bit at its last one stops the search for the rare run that long,
// which is measured again bit by bit (a run is at most one piece long).
TEXTFILECHECK_OUT_OF_LINE std::size_t LongRunLength(const std::uint64_t* endBits, std::size_t start) {
    std::size_t end = start + BITS_FROM_WIDTH - 1;
    while (((endBits[end / GROUP_BYTES] >> (end % GROUP_BYTES)) & 1u) == 0) ++end;
    return end - start;
}

// LONG_RUN stands for a run of at least that length, which only the word
// loop's slow way measures (LongRunLength): so the loop's one test of the
// length settles both whether a word fits the mask window and whether it
// is measured.
constexpr std::size_t LONG_RUN = BITS_FROM_WIDTH - 1;

TEXTFILECHECK_INLINE std::size_t RunLengthUpToLong(const std::uint64_t* endBits, std::size_t start) {
    constexpr std::uint64_t GUARD = std::uint64_t{1} << LONG_RUN;
    // Bit k of the window: an end at start + k. Bit 0 is cleared, as a run
    // is never empty and start may itself be the end of the run before.
    const std::uint64_t ends = BitsFrom(endBits, start) & ~std::uint64_t{1};
    return TrailingZeros(ends | GUARD);
}

static_assert(BITS_FROM_WIDTH < SEEN_LENGTHS, "a plain word's length has a byte in seenLengths");

// A mixed word's length into seenLengths, or straight into counts if it is
// longer than any plain word can be; 0 is no word with a length.
TEXTFILECHECK_INLINE void CountMixedLength(Count letters, BlockScratch& scratch, ScanCounts& counts) {
    if (letters == 0) return;
    if (letters < static_cast<Count>(SEEN_LENGTHS)) {
        scratch.seenLengths[letters] = 1;
        return;
    }
    counts.longestWord = std::max(counts.longestWord, letters);
    counts.shortestWord = std::min(counts.shortestWord, letters);
}

// The longest and shortest of the lengths marked in seenLengths, into
// counts; the marks are cleared for the next loop.
void TakeSeenLengths(BlockScratch& scratch, ScanCounts& counts) {
    std::uint64_t seen = 0;
    for (std::size_t length = 0; length < SEEN_LENGTHS; ++length)
        seen |= std::uint64_t{scratch.seenLengths[length]} << length;
    if (seen == 0) return;
    std::memset(scratch.seenLengths, 0, sizeof scratch.seenLengths);
    counts.longestWord = std::max(counts.longestWord, static_cast<Count>(63 - LeadingZeros(seen)));
    counts.shortestWord = std::min(counts.shortestWord, static_cast<Count>(TrailingZeros(seen)));
}

// Whether the run at start, of shortLength (RunLengthUpToLong), is a plain
// word: no "other" byte, and short enough for a mask window. One test
// settles both: the "other" bits of the run's bytes, with a bit at the
// last byte a LONG_RUN would have, which only a run of LONG_RUN reaches.
TEXTFILECHECK_INLINE bool IsPlainWord(const BlockScratch& scratch, std::size_t start, std::size_t shortLength) {
    constexpr std::uint64_t LONG_RUN_MARK = std::uint64_t{1} << (LONG_RUN - 1);
    return ((BitsFrom(scratch.otherBits, start) | LONG_RUN_MARK) & LowBitsBelow64(shortLength)) == 0;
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
// registers. The batch takes the words of
// BATCH_GROUPS groups of the block at a time, from their start bits (a
// group holds at most 32 word starts).
constexpr std::size_t BATCH_GROUPS = WORD_BATCH_SIZE / (GROUP_BYTES / 2);

// Cuts the word that starts at start: a plain word joins the batch with its
// text, any other is put aside. TEXTS is how the batches handle texts
// (TextsAsWords or TextsAsVectors below).
template <class TEXTS>
TEXTFILECHECK_INLINE void BatchWord(const unsigned char* bytes, BlockScratch& scratch, std::size_t start,
                                    BatchedWord*& batched, std::uint16_t*& asideEnd) {
    const std::size_t length = RunLengthUpToLong(scratch.endBits, start);
    if (!IsPlainWord(scratch, start, length)) {
        *asideEnd++ = static_cast<std::uint16_t>(start);
        return;
    }
    scratch.seenLengths[length] = 1;
    TEXTS::Cut(bytes + start, length, *batched++);
}

// A batched word that its first entry does not settle, counted the whole
// way, out of line. It takes the word where it lies in the batch, so that
// the counting loop keeps no copy of it in memory.
TEXTFILECHECK_OUT_OF_LINE void CountBatchedWordPastFirstEntry(const BatchedWord& word, const WordSink& sink) {
    CountText<WordMode::Count>(sink, StoredText{word.first, word.second, word.last});
}

// Counts the batched words from begin to end.
TEXTFILECHECK_INLINE void CountBatch(const BatchedWord* begin, const BatchedWord* end, const WordSink& sink) {
    const WordIndex index = sink.index;
    const ListedText* const texts = sink.texts;
    Count* const wordCounts = sink.counts;
    for (const BatchedWord* word = begin; word != end; ++word) {
        const StoredText text{word->first, word->second, word->last};
        if (CountListedWordAt(index, FirstProbe(text, WORD_INDEX_BITS), texts, wordCounts, text))
            CountBatchedWordPastFirstEntry(*word, sink);
    }
}

// How the batches cut a plain word's stored text from the block and count
// it through the list: this portable way in three words, or TextsAsVectors.
struct TextsAsWords {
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
};

#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
// For each length a plain word can have, the bytes of its 32 that its
// stored text keeps: ones for the first min(length, MAX_WORD_LENGTH).
struct alignas(32) KeepVector {
    unsigned char bytes[32];
};

constexpr std::array<KeepVector, BITS_FROM_WIDTH> MakeKeepVectors() {
    std::array<KeepVector, BITS_FROM_WIDTH> vectors{};
    for (std::size_t length = 0; length < BITS_FROM_WIDTH; ++length)
        for (std::size_t byte = 0; byte < std::min(length, static_cast<std::size_t>(MAX_WORD_LENGTH)); ++byte)
            vectors[length].bytes[byte] = 0xFF;
    return vectors;
}

constexpr auto KEEP_VECTORS = MakeKeepVectors();

// The compiler's own vector of 32 bytes, which the scan built for AVX2
// keeps in one register.
using TextVector = std::uint64_t __attribute__((vector_size(32)));

// CountBatch for the scan built for AVX2, where a batched word and a listed
// text are each one 32-byte vector (their stored texts in the first
// STORED_TEXT_SIZE bytes): one load, one exclusive or and one test compare
// them, where the words take three loads, three exclusive ors and two ors.
// A function of its own, built for AVX2 and called once a batch, as the
// AVX2 instructions cannot be inlined into the templates of the scan.
__attribute__((target("avx2,popcnt,bmi,bmi2"), noinline)) void CountBatchAvx2(const BatchedWord* begin,
                                                                              const BatchedWord* end,
                                                                              const WordSink& sink) {
    static_assert(STORED_TEXT_SIZE == 5 * 4, "the stored text is five of the vector's eight 32-bit parts");
    const WordIndex index = sink.index;
    const ListedText* const texts = sink.texts;
    Count* const wordCounts = sink.counts;
    const __m256i storedBytes = _mm256_setr_epi32(-1, -1, -1, -1, -1, 0, 0, 0);
    for (const BatchedWord* word = begin; word != end; ++word) {
        // As CountListedWordAt, with the texts compared as vectors.
        const unsigned entry = index.entries[FirstProbe(word->first, word->second, WORD_INDEX_BITS)];
        const ListedText& listed = TextAt(texts, entry);
        const __m256i difference = _mm256_xor_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(word)),
                                                    _mm256_load_si256(reinterpret_cast<const __m256i*>(&listed)));
        const auto same = static_cast<unsigned>(_mm256_testz_si256(difference, storedBytes));
        if (CountComparedAtFirstEntry(listed, entry, wordCounts, same)) CountBatchedWordPastFirstEntry(*word, sink);
    }
}

// TextsAsWords for the scan built for AVX2: the text as one 32-byte vector,
// laid out as a BatchedWord, cut with one load, one or, one and and one
// store, where the words take three of each and the three masks' address,
// and counted by CountBatchAvx2.
struct TextsAsVectors {
    static TEXTFILECHECK_INLINE void Cut(const unsigned char* word, std::size_t length, BatchedWord& into) {
        static_assert(BLOCK_SLACK >= 32, "32 bytes may be loaded from the last byte of a block");
        static_assert(sizeof(TextVector) == sizeof(BatchedWord), "a vector holds a batched word");
        constexpr std::uint64_t LOWER_CASE_BITS = 0x2020202020202020u;
        TextVector raw;
        std::memcpy(&raw, word, sizeof raw);
        TextVector keep;
        std::memcpy(&keep, KEEP_VECTORS[length].bytes, sizeof keep);
        const TextVector stored = (raw | LOWER_CASE_BITS) & keep;
        std::memcpy(&into, &stored, sizeof into);
    }
    static TEXTFILECHECK_INLINE void CountBatch(const BatchedWord* begin, const BatchedWord* end,
                                                const WordSink& sink) {
        CountBatchAvx2(begin, end, sink);
    }
};
#endif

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
        for (; group != stop; ++group) {
            std::uint64_t starts = scratch.startBits[group] & kept;
            kept = ~std::uint64_t{0};
            for (; starts != 0; starts &= starts - 1)
                BatchWord<TEXTS>(bytes, scratch, group * GROUP_BYTES + TrailingZeros(starts), batched, asideEnd);
        }
        CountBatchAndAside<TEXTS>(bytes, scratch, batched, asideEnd, counts, sink);
    }
    TakeSeenLengths(scratch, counts);
}

// The sink that counts through a filled list once it is full.
WordSink CountingSink(const WordSink& filling) {
    return WordSink{WordMode::Count, filling.index, filling.list, filling.list->counts, filling.list->texts};
}

// One block: returns the end of its last whole piece, or, for FirstWords,
// 0 once the list is full. The histogram goes into pairs unless that is
// null. TEXTS is how the batches handle their texts.
template <class TEXTS>
TEXTFILECHECK_INLINE std::size_t ScanBlockBody(const unsigned char* bytes, std::size_t length, bool last,
                                               BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                               const WordSink& sink, BytePairCounts* pairs) {
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    classify(bytes, groups, scratch.masks);
    std::memset(scratch.masks + groups, 0, 3 * sizeof scratch.masks[0]);
    std::memset(scratch.pieceStarts, 0, (groups + 3) * sizeof scratch.pieceStarts[0]);

    std::size_t complete = 0;
    const std::size_t pieces = CutPieces(scratch.masks, length, last, scratch.pieceEnds, &complete);
    std::uint64_t nul = 0;
    for (std::size_t group = 0; group < groups; ++group) nul |= scratch.masks[group].nul;
    if (nul != 0) DropBehindNul(bytes, scratch, pieces);
    CountLines(scratch, groups, pieces, counts);

    if (sink.mode == WordMode::Count) {
        ListWordRuns<false>(scratch, complete, counts);
        CountListedWords<TEXTS>(bytes, scratch, 0, complete, counts, sink);
    } else {
        const std::size_t words = ListWordRuns<true>(scratch, complete, counts);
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
    // A block with a NUL has taken its unexamined bytes out of table 0, so
    // it counts into the tables whatever the scan asks.
    if (pairs != nullptr && nul == 0) {
        CountBytePairs(bytes, complete, *pairs, counts.bytes);
    } else {
        CountBytesIntoTables(bytes, complete, scratch.byteCounts);
        TakeByteTables(scratch.byteCounts, counts.bytes);
    }
    return complete;
}

using BlockScanner = std::size_t (*)(const unsigned char* bytes, std::size_t length, bool last,
                                     BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                     const WordSink& sink, BytePairCounts* pairs);

std::size_t ScanBlock(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                      BlockScratch& scratch, ScanCounts& counts, const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsAsWords>(bytes, length, last, classify, scratch, counts, sink, pairs);
}

#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
// The same, built for the processors that have AVX2 (and with them the bit
// instructions popcnt, tzcnt, blsr and the shifts of BMI2): the dispatch
// below calls it only where the processor has them.
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t ScanBlockAvx2(const unsigned char* bytes,
                                                                          std::size_t length, bool last,
                                                                          BlockClassifier classify,
                                                                          BlockScratch& scratch, ScanCounts& counts,
                                                                          const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsAsVectors>(bytes, length, last, classify, scratch, counts, sink, pairs);
}
#endif

BlockScanner FastestBlockScanner() {
#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
    if (ProcessorHasAvx2() && ProcessorHasBitInstructions()) return ScanBlockAvx2;
#endif
    return ScanBlock;
}

void AddMarks(TextStatistics& stats, unsigned char byte, Count count) {
    for (const CountedMark& mark : COUNTED_MARKS)
        if (mark.byte == byte) stats.*mark.counter += count;
}

// Turns the counts of examined bytes into the record's class counters and
// the histogram of visible bytes.
void CountByteClasses(const ScanCounts& counts, TextStatistics& stats) {
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = counts.bytes[value];
        if (count == 0) continue;
        const auto byte = static_cast<unsigned char>(value);
        const ByteClass byteClass = BYTE_CLASSES[byte];
        stats.totalCharsWithSpaces += count;
        if (byteClass == ByteClass::Whitespace) {
            stats.whitespaceCount += count;
            (byte == '\t' ? stats.tabCount : stats.spaceCount) += count;
        }
        if (!IsVisibleClass(byteClass)) continue;
        stats.totalChars += count;
        stats.charFrequency[value] += count;
        switch (byteClass) {
        case ByteClass::Letter:
            stats.wordChars += count;
            (IsAsciiUpper(byte) ? stats.upperCount : stats.lowerCount) += count;
            if (IsVowel(byte)) stats.vowelCount += count;
            else if (IsConsonant(byte)) stats.consonantCount += count;
            break;
        case ByteClass::Digit:
            stats.wordChars += count;
            stats.digitCount += count;
            break;
        case ByteClass::Apostrophe:
        case ByteClass::Punctuation:
            stats.specialCount += count;
            AddMarks(stats, byte, count);
            break;
        default: stats.specialCount += count; break;
        }
    }
}

}  // namespace

void ResetCounts(ScanCounts& counts) {
    std::memset(&counts, 0, sizeof counts);
    counts.shortestLine = SHORTEST_LINE_START;
    counts.shortestWord = std::numeric_limits<Count>::max();
}

bool ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink,
                const PairCounting& pairCounting) {
    const BlockClassifier classify = FastestClassifier();
    const BlockScanner scan = FastestBlockScanner();
    const std::uint64_t beforeFold = std::min(pairCounting.beforeFold, MOST_PAIRS_BEFORE_FOLD);
    std::memset(scratch.seenLengths, 0, sizeof scratch.seenLengths);
    std::memset(scratch.byteCounts, 0, sizeof scratch.byteCounts);
    WordSink current = sink;
    BytePairCounts* pairs = nullptr;  // set once the blocks count by pairs
    std::uint64_t scanned = 0;        // the bytes of the blocks before
    bool whole = true;
    for (;;) {
        const std::size_t length = ReadBlock(reader);
        if (length == 0) break;
        if (pairs == nullptr && pairCounting.table != nullptr && scanned >= pairCounting.from) {
            pairs = pairCounting.table;
            ClearBytePairs(*pairs);
        }
        if (pairs != nullptr && pairs->sinceFold > beforeFold) FoldBytePairs(*pairs, counts.bytes);
        const std::size_t complete =
            scan(reader.buffer, length, reader.drained, classify, scratch, counts, current, pairs);
        if (complete == 0) {  // a list that is full
            whole = false;
            break;
        }
        KeepTail(reader, complete);
        scanned += complete;
        // Once the list is full, the next blocks count through it.
        if (current.mode == WordMode::Fill && current.list->size == WORD_TABLE_CAPACITY)
            current = CountingSink(current);
    }
    if (pairs != nullptr) FoldBytePairs(*pairs, counts.bytes);
    return whole;
}

void MergeCounts(const ScanCounts& from, ScanCounts& into) {
    into.lines += from.lines;
    into.blankLines += from.blankLines;
    into.longestLine = std::max(into.longestLine, from.longestLine);
    into.shortestLine = std::min(into.shortestLine, from.shortestLine);
    into.words += from.words;
    into.longestWord = std::max(into.longestWord, from.longestWord);
    into.shortestWord = std::min(into.shortestWord, from.shortestWord);
    into.contractions += from.contractions;
    for (int value = 0; value < BYTE_VALUES; ++value) into.bytes[value] += from.bytes[value];
}

void AddCounts(const ScanCounts& counts, TextStatistics& stats) {
    stats.totalLines += counts.lines;
    stats.blankLines += counts.blankLines;
    stats.longestLine = std::max(stats.longestLine, counts.longestLine);
    stats.shortestLine = std::min(stats.shortestLine, counts.shortestLine);
    stats.totalWords += counts.words;
    stats.longestWord = std::max(stats.longestWord, counts.longestWord);
    stats.contractionCount += counts.contractions;
    CountByteClasses(counts, stats);
}

void FinishScan(const ScanCounts& counts, TextStatistics& stats) {
    stats.totalSentences = stats.periodCount + stats.questionCount + stats.exclamationCount;
    stats.bracketCount = stats.openParenCount + stats.closeParenCount + stats.openBracketCount +
                         stats.closeBracketCount + stats.openBraceCount + stats.closeBraceCount;
    if (stats.totalLines > stats.blankLines) stats.totalParagraphs = stats.blankLines + 1;
    if (stats.totalSentences == 0 && stats.totalWords > 0) stats.totalSentences = 1;
    if (stats.shortestLine == SHORTEST_LINE_START) stats.shortestLine = 0;
    // The record's start value 20 is itself a possible length, so the
    // shortest word is kept in the counts, against no start value at all;
    // every word with a length also raised longestWord above 0.
    stats.shortestWord = stats.longestWord > 0 ? counts.shortestWord : 0;
    RankCharacters(stats);
}

ScanSettings DefaultScanSettings() {
    return ScanSettings{ThreadCapFromEnvironment(), MINIMUM_SEGMENT_BYTES, PAIRS_FROM_BYTES, MOST_PAIRS_BEFORE_FOLD};
}

bool ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace) {
    return ScanTextWith(input, stats, workspace, DefaultScanSettings());
}

bool ScanTextWith(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings) {
    bool readFailed = false;
    if (settings.threads > 1 &&
        ScanInSegments(input, stats, workspace, settings.threads, settings.minimumSegment, &readFailed))
        return !readFailed;
    StartPieceReader(workspace.reader, input);
    ResetCounts(workspace.counts);
    const WordIndex index{workspace.index, WORD_INDEX_BITS};
    ClearWordTable(index, workspace.list);
    ScanBlocks(workspace.reader, workspace.scratch, workspace.counts,
               WordSink{WordMode::Fill, index, &workspace.list, nullptr, nullptr},
               PairCounting{&workspace.pairs, settings.pairsFrom, settings.pairsBeforeFold});
    // After a read error the record holds what was read before it.
    AddCounts(workspace.counts, stats);
    StoreWordList(workspace.list, stats);
    FinishScan(workspace.counts, stats);
    return !workspace.reader.failed;
}

}  // namespace textfilecheck
