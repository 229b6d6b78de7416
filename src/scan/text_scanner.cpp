#include "scan/text_scanner.h"

#include <cstdint>

#include "scan/character_classes.h"
#include "scan/character_ranking.h"
#include "scan/piece_reader.h"
#include "scan/word_table.h"

namespace textfilecheck {

namespace {

// Scan state that outlives one piece. A word never continues into the next
// piece (every piece ends the word in progress), so only the counters of all
// bytes examined carry over.
struct ScanState {
    // Every examined byte by value, whitespace and newlines included. The
    // per-class counters are derived from it once at the end, so the per-byte
    // work is one increment and the word and line state machine.
    Count examined[BYTE_VALUES];
};

// Counts one word: its letters and digits (not capped), and the first
// MAX_WORD_LENGTH of them, zero-padded, with their hash.
void CountWord(TextStatistics& stats, const char* text, Count length, std::uint32_t hash) {
    ++stats.totalWords;
    // A word started by an "other" byte and holding no letter or digit has
    // length 0: it counts as a word and nothing more.
    if (length == 0) return;
    if (length > stats.longestWord) stats.longestWord = length;
    if (length < stats.shortestWord) stats.shortestWord = length;
    AddHashedWord(stats, text, hash);
}

// Consumes the run of word bytes (letters, digits, "other") that starts at
// position, counts its bytes and the word, and returns where the run ends:
// at the first separator, NUL or newline, or at the end of the piece. Every
// one of those ends the word, so a word is always a single run.
const unsigned char* ScanWord(const unsigned char* position, const unsigned char* end, ScanState& state,
                              TextStatistics& stats) {
    char text[MAX_WORD_LENGTH + 1] = {};
    std::uint32_t hash = WORD_HASH_SEED;
    Count length = 0;
    do {
        const unsigned char byte = *position;
        if (!IsWordClass(kByteClasses[byte])) break;
        ++state.examined[byte];
        // Inside a word an "other" byte is skipped: its stored form is 0.
        const char stored = kStoredForm[byte];
        if (stored != 0) {
            if (length < MAX_WORD_LENGTH) {
                text[length] = stored;
                hash = ExtendWordHash(hash, stored);
            }
            ++length;
        }
    } while (++position != end);
    CountWord(stats, text, length, hash);
    return position;
}

inline void EndLine(TextStatistics& stats, bool lineHasContent, Count length) {
    ++stats.totalLines;
    if (!lineHasContent) {
        ++stats.blankLines;
        return;
    }
    if (length > stats.longestLine) stats.longestLine = length;
    if (length < stats.shortestLine) stats.shortestLine = length;
}

void ScanPiece(const unsigned char* piece, std::size_t length, ScanState& state, TextStatistics& stats) {
    const unsigned char* position = piece;
    const unsigned char* const end = piece + length;
    bool lineHasContent = false;
    while (position != end) {
        const unsigned char byte = *position;
        const ByteClass byteClass = kByteClasses[byte];
        if (IsWordClass(byteClass)) {
            lineHasContent = true;
            position = ScanWord(position, end, state, stats);
            // An apostrophe right behind a word is a contraction.
            if (position != end && *position == '\'') ++stats.contractionCount;
            continue;
        }
        // A NUL ends the examination of the piece; what follows it in the
        // piece is neither examined nor counted.
        if (byteClass == ByteClass::EndOfPiece) break;
        ++state.examined[byte];
        if (byteClass == ByteClass::Newline) {
            // The newline is always the piece's last byte; the line's length
            // is every byte before it, whitespace included.
            EndLine(stats, lineHasContent, static_cast<Count>(position - piece));
            return;
        }
        // Punctuation, apostrophes included, is visible; whitespace is not.
        if (byteClass != ByteClass::Whitespace) lineHasContent = true;
        ++position;
    }
    // A piece without newline (cut at 79 bytes, by a NUL or by the end of the
    // input) counts as a line without length if it held a visible byte.
    if (lineHasContent) ++stats.totalLines;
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
void CountByteClasses(const ScanState& state, TextStatistics& stats) {
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = state.examined[value];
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
        default:
            stats.specialCount += count;
            break;
        }
    }
    stats.totalSentences = stats.periodCount + stats.questionCount + stats.exclamationCount;
    stats.bracketCount = stats.openParenCount + stats.closeParenCount + stats.openBracketCount +
                         stats.closeBracketCount + stats.openBraceCount + stats.closeBraceCount;
}

// What only the whole text can settle, then the character ranking.
void FinishScan(TextStatistics& stats) {
    if (stats.totalLines > stats.blankLines) stats.totalParagraphs = stats.blankLines + 1;
    if (stats.totalSentences == 0 && stats.totalWords > 0) stats.totalSentences = 1;
    if (stats.shortestLine == LINE_BUFFER_SIZE) stats.shortestLine = 0;
    if (stats.shortestWord == MAX_WORD_LENGTH + 1) stats.shortestWord = 0;
    RankCharacters(stats);
}

}  // namespace

void ScanText(std::FILE* input, TextStatistics& stats) {
    PieceReader reader;
    StartPieceReader(reader, input);
    ScanState state{};

    const unsigned char* piece = nullptr;
    std::size_t length = 0;
    while ((length = NextPiece(reader, &piece)) != 0) ScanPiece(piece, length, state, stats);

    CountByteClasses(state, stats);
    FinishScan(stats);
}

}  // namespace textfilecheck
