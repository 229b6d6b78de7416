#include "scan/text_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "scan/character_classes.h"
#include "scan/character_ranking.h"
#include "scan/piece_reader.h"
#include "scan/word_table.h"

#if defined(_MSC_VER)
#include <intrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textfilecheck {

static_assert(SHORTEST_LINE_START == static_cast<Count>(LINE_BUFFER_SIZE), "no piece's line reaches the start value");

namespace {

// One bit per byte of a piece (at most 79), low word first: set for the
// bytes that belong to words.
struct WordBits {
    std::uint64_t low;
    std::uint64_t high;
};
static_assert(MAX_PIECE_LENGTH < 128, "a piece fits in two 64-bit masks");

inline unsigned TrailingZeros(std::uint64_t bits) {
#if defined(_MSC_VER)
    unsigned long index;
    _BitScanForward64(&index, bits);
    return static_cast<unsigned>(index);
#else
    return static_cast<unsigned>(__builtin_ctzll(bits));
#endif
}

// Removes the lowest set bit of a two-word mask and returns its position.
// The caller makes sure one is set.
inline std::size_t PopLowest(std::uint64_t& low, std::uint64_t& high) {
    if (low != 0) {
        const std::size_t position = TrailingZeros(low);
        low &= low - 1;
        return position;
    }
    const std::size_t position = 64 + TrailingZeros(high);
    high &= high - 1;
    return position;
}

inline unsigned PopCount(std::uint64_t bits) {
#if defined(_MSC_VER)
    return static_cast<unsigned>(__popcnt64(bits));
#else
    return static_cast<unsigned>(__builtin_popcountll(bits));
#endif
}

// The first position of every run of word bytes, and the position right
// behind it, as masks. Bits past the examined bytes are clear, so every run
// ends inside the 128 bits.
inline WordBits RunStarts(const WordBits& words) {
    const std::uint64_t carry = words.low >> 63;
    return {words.low & ~(words.low << 1), words.high & ~((words.high << 1) | carry)};
}

inline WordBits RunEnds(const WordBits& words) {
    const std::uint64_t carry = words.low >> 63;
    return {~words.low & (words.low << 1), ~words.high & ((words.high << 1) | carry)};
}

// What the first pass over a piece finds: one bit per byte position for the
// bytes that belong to words, for the apostrophes and for the "other" bytes;
// where the examination stopped; and whether a visible byte was examined.
struct PieceMarks {
    WordBits words;
    WordBits apostrophes;
    WordBits others;  // the "other" bytes among the word bytes
    std::size_t examined;
    bool hasVisible;
};

inline std::uint64_t LowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Counts the examined bytes into the histogram. Four interleaved tables keep
// repeated bytes (double letters, runs of spaces) from waiting on each
// other's increments.
inline void CountExaminedBytes(const unsigned char* piece, std::size_t examined, ScanWorkspace& workspace) {
    std::size_t position = 0;
    for (; position + 4 <= examined; position += 4) {
        ++workspace.examined.tables[1][piece[position]];
        ++workspace.examined.tables[2][piece[position + 1]];
        ++workspace.examined.tables[3][piece[position + 2]];
        ++workspace.examined.tables[4][piece[position + 3]];
    }
    // The last zero to three bytes: four increments, those past the examined
    // bytes into row 0, chosen by arithmetic rather than a branch per byte
    // (the reader's slack makes the bytes behind a piece readable).
    static_assert(PIECE_READ_SLACK >= 3, "the last step may read three bytes past the piece");
    for (std::size_t k = 0; k < 4; ++k)
        ++workspace.examined.tables[(k + 1) * static_cast<std::size_t>(position + k < examined)][piece[position + k]];
}

#if defined(__SSE2__)

// Bytes in lo..hi, as unsigned values: a byte minus lo, saturated down by
// hi - lo, is zero exactly then.
inline __m128i InRange(__m128i bytes, unsigned char lo, unsigned char hi) {
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_subs_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), _mm_setzero_si128());
}

inline __m128i Equal(__m128i bytes, unsigned char value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)));
}

struct ChunkMasks {
    unsigned end;      // NUL
    unsigned word;     // letter, digit or "other"
    unsigned other;    // "other"
    unsigned visible;  // neither whitespace, newline nor NUL
    unsigned apostrophe;
};

// The same classes as the byte table, sixteen bytes at a time.
inline ChunkMasks ClassifyChunk(const unsigned char* chunk) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i nul = Equal(bytes, 0);
    // Tab, newline, vertical tab, form feed, carriage return and space.
    const __m128i space = _mm_or_si128(InRange(bytes, 9, 13), Equal(bytes, ' '));
    // Setting bit 0x20 folds A-Z onto a-z and moves nothing else there.
    const __m128i letter = InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digit = InRange(bytes, '0', '9');
    // The fifteen counted marks: ! " ' ( ) , - . : ; ? [ ] { }
    __m128i mark = _mm_or_si128(InRange(bytes, '!', '"'), InRange(bytes, '\'', ')'));
    mark = _mm_or_si128(mark, InRange(bytes, ',', '.'));
    mark = _mm_or_si128(mark, InRange(bytes, ':', ';'));
    mark = _mm_or_si128(mark, _mm_or_si128(Equal(bytes, '?'), Equal(bytes, '[')));
    mark = _mm_or_si128(mark, _mm_or_si128(Equal(bytes, ']'), Equal(bytes, '{')));
    mark = _mm_or_si128(mark, Equal(bytes, '}'));
    const __m128i invisible = _mm_or_si128(space, nul);
    const __m128i word = _mm_andnot_si128(_mm_or_si128(invisible, mark), _mm_set1_epi8(-1));
    const __m128i other = _mm_andnot_si128(_mm_or_si128(letter, digit), word);
    return {static_cast<unsigned>(_mm_movemask_epi8(nul)), static_cast<unsigned>(_mm_movemask_epi8(word)),
            static_cast<unsigned>(_mm_movemask_epi8(other)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(invisible, _mm_set1_epi8(-1)))),
            static_cast<unsigned>(_mm_movemask_epi8(Equal(bytes, '\'')))};
}

// Classifies the piece in chunks of sixteen bytes. The last chunk may reach
// past the piece into the reader's slack; those bits are cut off.
inline PieceMarks MarkPiece(const unsigned char* piece, std::size_t length) {
    static_assert(PIECE_READ_SLACK >= 15, "a chunk may reach 15 bytes past the piece");
    std::uint64_t end[2] = {0, 0};
    std::uint64_t word[2] = {0, 0};
    std::uint64_t other[2] = {0, 0};
    std::uint64_t visible[2] = {0, 0};
    std::uint64_t apostrophe[2] = {0, 0};
    for (std::size_t offset = 0; offset < length; offset += 16) {
        const ChunkMasks masks = ClassifyChunk(piece + offset);
        const std::size_t half = offset / 64;
        const unsigned shift = static_cast<unsigned>(offset % 64);
        end[half] |= static_cast<std::uint64_t>(masks.end) << shift;
        word[half] |= static_cast<std::uint64_t>(masks.word) << shift;
        other[half] |= static_cast<std::uint64_t>(masks.other) << shift;
        visible[half] |= static_cast<std::uint64_t>(masks.visible) << shift;
        apostrophe[half] |= static_cast<std::uint64_t>(masks.apostrophe) << shift;
    }
    // A NUL ends the examination of the piece; what follows it in the piece
    // is neither examined nor counted.
    std::size_t examined = length;
    const std::uint64_t endLow = end[0] & LowBits(length);
    const std::uint64_t endHigh = end[1] & LowBits(length > 64 ? length - 64 : 0);
    if (endLow != 0) examined = TrailingZeros(endLow);
    else if (endHigh != 0) examined = 64 + TrailingZeros(endHigh);
    const std::uint64_t keepLow = LowBits(examined);
    const std::uint64_t keepHigh = LowBits(examined > 64 ? examined - 64 : 0);
    PieceMarks marks;
    marks.words = {word[0] & keepLow, word[1] & keepHigh};
    marks.apostrophes = {apostrophe[0] & keepLow, apostrophe[1] & keepHigh};
    marks.others = {other[0] & keepLow, other[1] & keepHigh};
    marks.examined = examined;
    marks.hasVisible = ((visible[0] & keepLow) | (visible[1] & keepHigh)) != 0;
    return marks;
}

#else

// What ScanPiece's first pass notes about a byte, from its class.
constexpr std::uint8_t WORD_BYTE = 1;     // letter, digit or "other": part of a word
constexpr std::uint8_t OTHER_BYTE = 2;    // "other": skipped inside a word, stores nothing
constexpr std::uint8_t VISIBLE_BYTE = 4;  // neither whitespace nor newline: the line has content
constexpr std::uint8_t END_BYTE = 8;      // NUL: the examination of the piece stops

constexpr std::array<std::uint8_t, 256> MakePieceFlagTable() {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const ByteClass byteClass = kByteClasses[value];
        std::uint8_t flags = 0;
        if (IsWordClass(byteClass)) flags |= WORD_BYTE;
        if (byteClass == ByteClass::Other) flags |= OTHER_BYTE;
        if (IsVisibleClass(byteClass)) flags |= VISIBLE_BYTE;
        if (byteClass == ByteClass::EndOfPiece) flags |= END_BYTE;
        table[value] = flags;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kPieceFlags = MakePieceFlagTable();

// The same from the byte table, one byte at a time.
inline PieceMarks MarkPiece(const unsigned char* piece, std::size_t length) {
    PieceMarks marks{{0, 0}, {0, 0}, {0, 0}, length, false};
    unsigned flags = 0;
    for (std::size_t position = 0; position < length; ++position) {
        const std::uint8_t byteFlags = kPieceFlags[piece[position]];
        if (byteFlags & END_BYTE) {
            marks.examined = position;
            break;
        }
        const bool low = position < 64;
        const unsigned shift = static_cast<unsigned>(position % 64);
        (low ? marks.words.low : marks.words.high) |= static_cast<std::uint64_t>(byteFlags & WORD_BYTE) << shift;
        (low ? marks.apostrophes.low : marks.apostrophes.high) |= static_cast<std::uint64_t>(piece[position] == '\'')
                                                                  << shift;
        (low ? marks.others.low : marks.others.high) |= static_cast<std::uint64_t>((byteFlags & OTHER_BYTE) != 0)
                                                        << shift;
        flags |= byteFlags;
    }
    marks.hasVisible = (flags & VISIBLE_BYTE) != 0;
    return marks;
}

#endif

// Counts one word: its letters and digits (not capped), and its stored text.
void CountWord(ScanWorkspace& workspace, TextStatistics& stats, Count length, const StoredText& text) {
    ++stats.totalWords;
    // A word started by an "other" byte and holding no letter or digit has
    // length 0: it counts as a word and nothing more.
    if (length == 0) return;
    if (length > stats.longestWord) stats.longestWord = length;
    // The record's start value 20 is itself a possible length, so the
    // shortest word is kept here, against no start value at all, and settled
    // at the end of the scan.
    if (length < workspace.shortestWord) workspace.shortestWord = length;
    AddStoredWord(workspace.wordIndex, stats, text);
}

// For each stored length, which of the 24 bytes loaded from a word stay.
constexpr std::array<std::array<unsigned char, 24>, MAX_WORD_LENGTH + 1> MakeKeepMasks() {
    std::array<std::array<unsigned char, 24>, MAX_WORD_LENGTH + 1> masks{};
    for (int length = 0; length <= MAX_WORD_LENGTH; ++length)
        for (int index = 0; index < length; ++index) masks[length][index] = 0xFF;
    return masks;
}

constexpr auto kKeepMasks = MakeKeepMasks();

// A word of letters and digits only, length bytes at word: its stored text
// is its first MAX_WORD_LENGTH bytes with bit 0x20 set, which lower-cases
// the letters and leaves the digits as they are. It is loaded in three
// 8-byte words (the piece reader lets us read past the piece) and cut with a
// mask, instead of being copied byte by byte.
void CountPlainWord(const unsigned char* word, std::size_t length, ScanWorkspace& workspace, TextStatistics& stats) {
    constexpr std::uint64_t kLowerCaseBits = 0x2020202020202020u;
    static_assert(PIECE_READ_SLACK >= 24, "three words may be loaded from the last byte of a piece");
    std::uint64_t parts[3];
    std::uint64_t keep[3];
    std::memcpy(parts, word, sizeof parts);
    const std::size_t stored = length < MAX_WORD_LENGTH ? length : MAX_WORD_LENGTH;
    std::memcpy(keep, kKeepMasks[stored].data(), sizeof keep);
    // The first four of the last eight bytes, in memory order.
    const std::uint64_t tail = (parts[2] | kLowerCaseBits) & keep[2];
    std::uint32_t last;
    std::memcpy(&last, &tail, sizeof last);
    CountWord(workspace, stats, static_cast<Count>(length),
              StoredText{(parts[0] | kLowerCaseBits) & keep[0], (parts[1] | kLowerCaseBits) & keep[1], last});
}

// A word that holds "other" bytes, the run of word bytes from position to
// end: the others are skipped, so the stored text is gathered byte by byte.
void CountMixedWord(const unsigned char* position, const unsigned char* end, ScanWorkspace& workspace,
                    TextStatistics& stats) {
    char text[STORED_TEXT_SIZE] = {};
    Count length = 0;
    for (; position != end; ++position) {
        const char stored = kStoredForm[*position];
        if (stored == 0) continue;
        if (length < MAX_WORD_LENGTH) text[length] = stored;
        ++length;
    }
    CountWord(workspace, stats, length, LoadStoredText(text));
}

// The words of a piece: the k-th run start pairs with the k-th run end. A
// run without "other" bytes is loaded whole; one with them is gathered byte
// by byte, skipping them.
void CountWords(const unsigned char* piece, const PieceMarks& marks, WordBits ends, ScanWorkspace& workspace,
                TextStatistics& stats) {
    WordBits starts = RunStarts(marks.words);
    WordBits others = marks.others;
    const auto nextOther = [&others] {
        return (others.low | others.high) != 0 ? PopLowest(others.low, others.high) : std::size_t{128};
    };
    std::size_t other = nextOther();  // the first "other" byte not behind the current run
    while ((starts.low | starts.high) != 0) {
        const std::size_t start = PopLowest(starts.low, starts.high);
        const std::size_t end = PopLowest(ends.low, ends.high);
        if (other >= end) {
            CountPlainWord(piece + start, end - start, workspace, stats);
            continue;
        }
        CountMixedWord(piece + start, piece + end, workspace, stats);
        while (other < end) other = nextOther();
    }
}

// An apostrophe right behind a run of word bytes is met inside a word: a
// contraction.
inline void CountContractions(const PieceMarks& marks, const WordBits& ends, TextStatistics& stats) {
    if ((marks.apostrophes.low | marks.apostrophes.high) == 0) return;
    stats.contractionCount += PopCount(ends.low & marks.apostrophes.low) + PopCount(ends.high & marks.apostrophes.high);
}

// One piece in two passes: the first classifies the bytes and counts them,
// the second counts the words from the marks.
void ScanPiece(const unsigned char* piece, std::size_t length, ScanWorkspace& workspace, TextStatistics& stats) {
    const PieceMarks marks = MarkPiece(piece, length);
    CountExaminedBytes(piece, marks.examined, workspace);

    const WordBits ends = RunEnds(marks.words);
    CountWords(piece, marks, ends, workspace, stats);
    CountContractions(marks, ends, stats);

    // The newline is always the piece's last byte; the line's length is
    // every byte before it, whitespace included. A piece without newline
    // (cut at 79 bytes, by a NUL or by the end of the input) counts as a line
    // without length if it held a visible byte. Whether a piece ends a line
    // is as unpredictable as the text, so the counters are set by arithmetic.
    const Count newline = static_cast<Count>(marks.examined == length) & static_cast<Count>(piece[length - 1] == '\n');
    const Count visible = static_cast<Count>(marks.hasVisible);
    const Count measured = 0 - (newline & visible);  // all ones when the line has a length
    const auto lineLength = static_cast<Count>(length - 1);
    stats.totalLines += newline | visible;
    stats.blankLines += newline & (visible ^ 1);
    // An unmeasured piece offers 0 as longest and SHORTEST_LINE_START, above
    // every length, as shortest: neither changes anything.
    const Count longestOffer = lineLength & measured;
    const Count shortestOffer = SHORTEST_LINE_START + ((lineLength - SHORTEST_LINE_START) & measured);
    stats.longestLine = std::max(stats.longestLine, longestOffer);
    stats.shortestLine = std::min(stats.shortestLine, shortestOffer);
}

void AddPunctuation(TextStatistics& stats, unsigned char byte, Count count) {
    switch (byte) {
    case '.': stats.periodCount += count; break;
    case ',': stats.commaCount += count; break;
    case ';': stats.semicolonCount += count; break;
    case ':': stats.colonCount += count; break;
    case '?': stats.questionCount += count; break;
    case '!': stats.exclamationCount += count; break;
    case '\'': stats.apostropheCount += count; break;
    case '"': stats.quoteCount += count; break;
    case '-': stats.hyphenCount += count; break;
    case '(': stats.openParenCount += count; break;
    case ')': stats.closeParenCount += count; break;
    case '[': stats.openBracketCount += count; break;
    case ']': stats.closeBracketCount += count; break;
    case '{': stats.openBraceCount += count; break;
    case '}': stats.closeBraceCount += count; break;
    default: break;
    }
}

// Turns the counts of examined bytes into the record's class counters and
// the histogram of visible bytes.
void CountByteClasses(const ScanWorkspace& workspace, TextStatistics& stats) {
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = workspace.examined.tables[1][value] + workspace.examined.tables[2][value] +
                            workspace.examined.tables[3][value] + workspace.examined.tables[4][value];
        if (count == 0) continue;
        const auto byte = static_cast<unsigned char>(value);
        const ByteClass byteClass = kByteClasses[byte];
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
            AddPunctuation(stats, byte, count);
            break;
        default: stats.specialCount += count; break;
        }
    }
    stats.totalSentences = stats.periodCount + stats.questionCount + stats.exclamationCount;
    stats.bracketCount = stats.openParenCount + stats.closeParenCount + stats.openBracketCount +
                         stats.closeBracketCount + stats.openBraceCount + stats.closeBraceCount;
}

// What only the whole text can settle, then the character ranking.
void FinishScan(const ScanWorkspace& workspace, TextStatistics& stats) {
    if (stats.totalLines > stats.blankLines) stats.totalParagraphs = stats.blankLines + 1;
    if (stats.totalSentences == 0 && stats.totalWords > 0) stats.totalSentences = 1;
    if (stats.shortestLine == SHORTEST_LINE_START) stats.shortestLine = 0;
    // Every word with a length also raised longestWord above 0.
    stats.shortestWord = stats.longestWord > 0 ? workspace.shortestWord : 0;
    RankCharacters(stats);
}

}  // namespace

void ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace) {
    StartPieceReader(workspace.reader, input);
    ClearWordIndex(workspace.wordIndex);
    std::memset(&workspace.examined, 0, sizeof workspace.examined);
    workspace.shortestWord = std::numeric_limits<Count>::max();

    const unsigned char* piece = nullptr;
    std::size_t length = 0;
    while ((length = NextPiece(workspace.reader, &piece)) != 0) ScanPiece(piece, length, workspace, stats);

    CountByteClasses(workspace, stats);
    FinishScan(workspace, stats);
}

}  // namespace textfilecheck
