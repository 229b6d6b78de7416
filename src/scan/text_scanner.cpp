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
    bool inWord;
    int wordLength;  // letters and digits of the word in progress, not capped
    std::uint32_t wordHash;
    char wordText[MAX_WORD_LENGTH + 1];
};

inline void StartWord(ScanState& state) {
    state.inWord = true;
    state.wordLength = 0;
    state.wordHash = WORD_HASH_SEED;
}

// Letters and digits: the first MAX_WORD_LENGTH of them are stored and
// hashed, the rest only counted.
inline void ExtendWord(ScanState& state, char stored) {
    if (state.wordLength < MAX_WORD_LENGTH) {
        state.wordText[state.wordLength] = stored;
        state.wordHash = ExtendWordHash(state.wordHash, stored);
    }
    ++state.wordLength;
}

inline void EndWord(ScanState& state, TextStatistics& stats) {
    if (!state.inWord) return;
    state.inWord = false;
    ++stats.totalWords;
    // A word started by an "other" byte and holding no letter or digit has
    // length 0: it counts as a word and nothing more.
    if (state.wordLength == 0) return;
    if (state.wordLength > stats.longestWord) stats.longestWord = state.wordLength;
    if (state.wordLength < stats.shortestWord) stats.shortestWord = state.wordLength;
    const int stored = state.wordLength < MAX_WORD_LENGTH ? state.wordLength : MAX_WORD_LENGTH;
    state.wordText[stored] = '\0';
    AddHashedWord(stats, state.wordText, static_cast<std::size_t>(stored), state.wordHash);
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
    bool lineHasContent = false;
    for (std::size_t position = 0; position < length; ++position) {
        const unsigned char byte = piece[position];
        const ByteClass byteClass = kByteClasses[byte];
        // A NUL ends the examination of the piece; what follows it in the
        // piece is neither examined nor counted.
        if (byteClass == ByteClass::EndOfPiece) break;
        ++state.examined[byte];
        switch (byteClass) {
        case ByteClass::Letter:
        case ByteClass::Digit:
            lineHasContent = true;
            if (!state.inWord) StartWord(state);
            ExtendWord(state, kStoredForm[byte]);
            break;
        case ByteClass::Other:
            // Inside a word an "other" byte is skipped; outside one it starts
            // a word of length 0.
            lineHasContent = true;
            if (!state.inWord) StartWord(state);
            break;
        case ByteClass::Apostrophe:
            lineHasContent = true;
            if (state.inWord) ++stats.contractionCount;
            EndWord(state, stats);
            break;
        case ByteClass::Punctuation:
            lineHasContent = true;
            EndWord(state, stats);
            break;
        case ByteClass::Whitespace:
            EndWord(state, stats);
            break;
        case ByteClass::Newline:
            // The newline is always the piece's last byte; the line's length
            // is every byte before it, whitespace included.
            EndWord(state, stats);
            EndLine(stats, lineHasContent, static_cast<Count>(position));
            return;
        case ByteClass::EndOfPiece:
            break;
        }
    }
    // A piece without newline (cut at 79 bytes, by a NUL or by the end of the
    // input) counts as a line without length if it held a visible byte.
    if (lineHasContent) {
        EndWord(state, stats);
        ++stats.totalLines;
    }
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
