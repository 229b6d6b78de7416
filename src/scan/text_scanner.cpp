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
// become a list of positions and the run ends a mask, and each word is cut
// from its start to the first end bit behind it. An apostrophe right behind
// a run is a contraction. Bytes behind a NUL in its piece are taken out of
// every mask, as they are never examined. The per-class counters (letters,
// vowels, marks...) come from a histogram of every examined byte, summed
// once at the end, so that the per-byte work is one increment.
#include "scan/text_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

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
// leave every mask and are taken back out of the histogram (row 0). A
// block without NUL, nearly every one, never comes here.
void DropBehindNul(const unsigned char* bytes, BlockScratch& scratch, std::size_t pieces, ScanCounts& counts) {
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
                --counts.bytes[0][bytes[dropped]];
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

// The runs of word bytes in the first complete bytes, as a list of start
// positions and a mask array of end bits (a bit at the position behind each
// run's last byte: the word loop finds a run's end with one bit search from
// its start, cheaper than a second list), and the contractions. A run ends
// at a piece start; an apostrophe there follows a word byte of the piece
// before, so it ends no word. The "other" bytes are copied out into a mask
// array of their own for the word loop.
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
        starts += ListBits(runStarts, group * GROUP_BYTES, scratch.wordStarts + starts);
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

// Counts a plain word's text by its first index entry; true when that does
// not settle it.
template <WordMode MODE>
TEXTFILECHECK_INLINE bool CountAtFirstEntry(WordIndex index, WordList* list, const StoredText* texts, Count* wordCounts,
                                            const StoredText& text) {
    if (MODE == WordMode::Count) return CountListedWordAtFirstEntry(index, texts, wordCounts, text);
    return CountWordAtFirstEntry(index, *list, text);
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

TEXTFILECHECK_INLINE std::size_t RunLength(const std::uint64_t* endBits, std::size_t start) {
    constexpr std::uint64_t GUARD = std::uint64_t{1} << (BITS_FROM_WIDTH - 2);
    // Bit k of behind: an end at start + 1 + k (a run is never empty, and
    // start may itself be the end of the run before).
    const std::uint64_t behind = BitsFrom(endBits, start) >> 1;
    const std::size_t length = TrailingZeros(behind | GUARD) + 1;
    if (length == BITS_FROM_WIDTH - 1) return LongRunLength(endBits, start);
    return length;
}

// Words first to last of the block, all through one kind of sink; returns
// where it stopped: at last, or where the list filled up.
//
// The loop keeps few values live, so that few of them spill to the stack:
// a pointer into the list of starts, and the lengths of plain
// words as one bit each in seenLengths (one instruction, where the longest
// and the shortest would take two compares and two moves), turned into the
// longest and shortest word once at the end.
template <WordMode MODE>
TEXTFILECHECK_INLINE std::size_t CountWords(const unsigned char* bytes, const BlockScratch& scratch, std::size_t first,
                                            std::size_t last, ScanCounts& counts, const WordSink& sink) {
    // The sink's parts in locals, which the compiler keeps in registers.
    WordIndex index = sink.index;
    // Filling and counting go through the call's index, of WORD_INDEX_BITS:
    // said as a constant, so that the hash's shifts are too.
    if (MODE != WordMode::FirstWords) index.bits = WORD_INDEX_BITS;
    WordList* const list = sink.list;
    Count* const wordCounts = sink.counts;
    const StoredText* const texts = sink.texts;
    static_assert(BITS_FROM_WIDTH < 64, "a plain word's length is a bit of seenLengths");
    std::uint64_t seenLengths = 0;
    const std::uint16_t* const starts = scratch.wordStarts;
    const std::uint16_t* word = starts + first;
    for (; word != starts + last; ++word) {
        if (MODE != WordMode::Count && list->size == WORD_TABLE_CAPACITY) break;
        const std::size_t start = *word;
        const std::size_t length = RunLength(scratch.endBits, start);
        // Only read when length < BITS_FROM_WIDTH: a longer word goes the
        // mixed way whatever the mask says.
        const std::uint64_t otherBytes = BitsFrom(scratch.otherBits, start) & LowBitsBelow64(length);
        if ((otherBytes == 0) & (length < BITS_FROM_WIDTH)) {
            seenLengths |= std::uint64_t{1} << length;
            if (CountAtFirstEntry<MODE>(index, list, texts, wordCounts, PlainWordText(bytes + start, length)))
                CountPlainWordPastFirstEntry<MODE>(bytes + start, length, sink);
            continue;
        }
        const Count letters = CountMixedWord<MODE>(bytes + start, bytes + start + length, sink);
        if (letters == 0) continue;
        if (letters < 64) {
            seenLengths |= std::uint64_t{1} << letters;
        } else {
            counts.longestWord = std::max(counts.longestWord, letters);
            counts.shortestWord = std::min(counts.shortestWord, letters);
        }
    }
    if (seenLengths != 0) {
        counts.longestWord = std::max(counts.longestWord, static_cast<Count>(63 - LeadingZeros(seenLengths)));
        counts.shortestWord = std::min(counts.shortestWord, static_cast<Count>(TrailingZeros(seenLengths)));
    }
    return static_cast<std::size_t>(word - starts);
}

// Counts the first complete bytes of the block into the histogram.
TEXTFILECHECK_INLINE void CountBytes(const unsigned char* bytes, std::size_t complete, ScanCounts& counts) {
    // Sixteen bytes a round over the four sub-tables, so that the loop's own
    // instructions are few against the increments.
    std::size_t position = 0;
    for (; position + 16 <= complete; position += 16)
        for (std::size_t k = 0; k < 16; k += 4) {
            ++counts.bytes[0][bytes[position + k]];
            ++counts.bytes[1][bytes[position + k + 1]];
            ++counts.bytes[2][bytes[position + k + 2]];
            ++counts.bytes[3][bytes[position + k + 3]];
        }
    for (; position < complete; ++position) ++counts.bytes[0][bytes[position]];
}

// One block: returns the end of its last whole piece, or, for FirstWords,
// 0 once the list is full.
TEXTFILECHECK_INLINE std::size_t ScanBlockBody(const unsigned char* bytes, std::size_t length, bool last,
                                               BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                               const WordSink& sink) {
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    classify(bytes, groups, scratch.masks);
    std::memset(scratch.masks + groups, 0, 3 * sizeof scratch.masks[0]);
    std::memset(scratch.pieceStarts, 0, (groups + 3) * sizeof scratch.pieceStarts[0]);

    std::size_t complete = 0;
    const std::size_t pieces = CutPieces(scratch.masks, length, last, scratch.pieceEnds, &complete);
    std::uint64_t nul = 0;
    for (std::size_t group = 0; group < groups; ++group) nul |= scratch.masks[group].nul;
    if (nul != 0) DropBehindNul(bytes, scratch, pieces, counts);
    CountLines(scratch, groups, pieces, counts);

    const std::size_t words = ListWordRuns(scratch, complete, counts);
    switch (sink.mode) {
    case WordMode::Fill: {
        // Words are listed until the table is full, and from then on only
        // counted, in a loop of its own that never lists.
        const std::size_t filled = CountWords<WordMode::Fill>(bytes, scratch, 0, words, counts, sink);
        if (filled < words)
            CountWords<WordMode::Count>(
                bytes, scratch, filled, words, counts,
                WordSink{WordMode::Count, sink.index, sink.list, sink.list->counts, sink.list->texts});
        break;
    }
    case WordMode::Count: CountWords<WordMode::Count>(bytes, scratch, 0, words, counts, sink); break;
    case WordMode::FirstWords:
        // The block's other figures are left incomplete: a segment that
        // stops here is counted again with the whole table.
        CountWords<WordMode::FirstWords>(bytes, scratch, 0, words, counts, sink);
        if (sink.list->size == WORD_TABLE_CAPACITY) return 0;
        break;
    }
    CountBytes(bytes, complete, counts);
    return complete;
}

using BlockScanner = std::size_t (*)(const unsigned char* bytes, std::size_t length, bool last,
                                     BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                     const WordSink& sink);

std::size_t ScanBlock(const unsigned char* bytes, std::size_t length, bool last, BlockClassifier classify,
                      BlockScratch& scratch, ScanCounts& counts, const WordSink& sink) {
    return ScanBlockBody(bytes, length, last, classify, scratch, counts, sink);
}

#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
// The same, built for the processors that have AVX2 (and with them the bit
// instructions popcnt, tzcnt, blsr and the shifts of BMI2): the dispatch
// below calls it only where the processor has them.
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t ScanBlockAvx2(const unsigned char* bytes,
                                                                          std::size_t length, bool last,
                                                                          BlockClassifier classify,
                                                                          BlockScratch& scratch, ScanCounts& counts,
                                                                          const WordSink& sink) {
    return ScanBlockBody(bytes, length, last, classify, scratch, counts, sink);
}
#endif

BlockScanner FastestBlockScanner() {
#if defined(TEXTFILECHECK_HAS_AVX2_CLASSIFIER)
    if (ProcessorHasAvx2()) return ScanBlockAvx2;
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
        const Count count =
            counts.bytes[0][value] + counts.bytes[1][value] + counts.bytes[2][value] + counts.bytes[3][value];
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

bool ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink) {
    const BlockClassifier classify = FastestClassifier();
    const BlockScanner scan = FastestBlockScanner();
    for (;;) {
        const std::size_t length = ReadBlock(reader);
        if (length == 0) return true;
        const std::size_t complete = scan(reader.buffer, length, reader.drained, classify, scratch, counts, sink);
        if (complete == 0) return false;  // a list that is full
        KeepTail(reader, complete);
    }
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
    for (int table = 0; table < 4; ++table)
        for (int value = 0; value < BYTE_VALUES; ++value) into.bytes[table][value] += from.bytes[table][value];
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

bool ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace) {
    return ScanTextWithThreads(input, stats, workspace, ThreadCapFromEnvironment(), MINIMUM_SEGMENT_BYTES);
}

bool ScanTextWithThreads(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, unsigned threads,
                         std::uint64_t minimumSegment) {
    bool readFailed = false;
    if (threads > 1 && ScanInSegments(input, stats, workspace, threads, minimumSegment, &readFailed))
        return !readFailed;
    StartPieceReader(workspace.reader, input);
    ResetCounts(workspace.counts);
    const WordIndex index{workspace.index, WORD_INDEX_BITS};
    ClearWordTable(index, workspace.list);
    ScanBlocks(workspace.reader, workspace.scratch, workspace.counts,
               WordSink{WordMode::Fill, index, &workspace.list, nullptr, nullptr});
    // After a read error the record holds what was read before it.
    AddCounts(workspace.counts, stats);
    StoreWordList(workspace.list, stats);
    FinishScan(workspace.counts, stats);
    return !workspace.reader.failed;
}

}  // namespace textfilecheck
