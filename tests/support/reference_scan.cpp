/*
 * Scans a text one byte at a time in plain code, giving a record to compare another scanner's
 * record with. ScanByReference reads pieces with fgets, feeds them to one scanner object that
 * updates the statistics and the word list directly, and then completes the figures that need the
 * whole text. The comparison functions return a line for each difference found, so an empty list
 * means agreement. PiecesOfReader stands apart: it drives the block reader and returns the pieces
 * it cuts. The mark table and the ranking come from the scan headers and are not worked out
 * independently here.
 */
#include "support/reference_scan.h"

#include <cstring>
#include <stdexcept>

#include "scan/block_classifier.h"
#include "scan/character_ranking.h"
#include "scan/counted_marks.h"
#include "scan/piece_reader.h"
#include "support/record_fields.h"
#include "support/scan_helpers.h"

namespace textfilecheck::testing {

namespace {

// Takes Piece for each piece in order, then Finish once. No word is open when Piece returns, so a
// word never continues into the next piece. The statistics must have been reset beforehand,
// because the code only adds to them and compares with them.
class ReferenceScanner {
public:
    explicit ReferenceScanner(ReferenceScan& result) : result_(result), stats_(result.stats) {}

    // One piece as fgets left it: examined up to its zero byte.
    void Piece(const char* piece) {
        // Set by the first byte that is not whitespace. Spaces and a newline make a blank line,
        // while whitespace without a newline makes no line at all.
        bool content = false;
        for (Count position = 0; piece[position] != '\0'; ++position) {
            const char c = piece[position];
            ++stats_.totalCharsWithSpaces;
            if (c == '\n') {
                EndWord();
                ++stats_.totalLines;
                if (!content) {
                    ++stats_.blankLines;
                } else {
                    // At the newline, position equals the number of bytes before it, trailing
                    // blanks included: "ab", a space and a newline give 3. Only lines that reach a
                    // newline are measured.
                    if (position > stats_.longestLine) stats_.longestLine = position;
                    if (position < stats_.shortestLine) stats_.shortestLine = position;
                }
                return;
            }
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
                ++stats_.whitespaceCount;
                // Everything but a tab counts as a space here, carriage return, vertical tab and
                // form feed included, which keeps whitespaceCount equal to the sum of the two.
                ++(c == '\t' ? stats_.tabCount : stats_.spaceCount);
                EndWord();
                continue;
            }
            content = true;
            ++stats_.totalChars;
            ++stats_.charFrequency[static_cast<unsigned char>(c)];
            const bool upper = c >= 'A' && c <= 'Z';
            const bool lower = c >= 'a' && c <= 'z';
            const bool digit = c >= '0' && c <= '9';
            if (upper || lower || digit) {
                ++stats_.wordChars;
                if (digit) {
                    ++stats_.digitCount;
                } else {
                    ++(upper ? stats_.upperCount : stats_.lowerCount);
                    const char folded = static_cast<char>(upper ? c - 'A' + 'a' : c);
                    ++(std::strchr("aeiou", folded) != nullptr ? stats_.vowelCount : stats_.consonantCount);
                }
                StartWordIfNone();
                // The text stops growing at 19 characters but the length does not: a word of 25
                // letters stores 19 and measures 25. Words alike in their first 19 characters
                // share an entry.
                if (wordLength_ < MAX_WORD_LENGTH) word_.push_back(static_cast<char>(upper ? c - 'A' + 'a' : c));
                ++wordLength_;
                continue;
            }
            ++stats_.specialCount;
            if (CountMark(static_cast<unsigned char>(c))) {
                // Must come before EndWord, which clears inWord_. "don't" counts one contraction
                // and leaves the words "don" and "t"; an apostrophe in front of a word counts
                // none.
                if (c == '\'' && inWord_) ++stats_.contractionCount;
                EndWord();
            } else {
                // Any other byte opens a word or keeps it open without adding to its text or
                // length, so "a#b" is one word, stored as "ab" with length 2.
                StartWordIfNone();
            }
        }
        // Reached when the piece ends without a newline: at the end of the text, where fgets cut a
        // long line, or at a zero byte in the text. Each such piece with content counts as a line,
        // but sets no line length.
        if (content) {
            EndWord();
            ++stats_.totalLines;
        }
    }

    // Runs after the last piece, since these figures depend on final counts. The fallback to one
    // sentence must follow the sum of the marks, which would otherwise overwrite it.
    void Finish() {
        stats_.totalSentences = stats_.periodCount + stats_.questionCount + stats_.exclamationCount;
        stats_.bracketCount = stats_.openParenCount + stats_.closeParenCount + stats_.openBracketCount +
                              stats_.closeBracketCount + stats_.openBraceCount + stats_.closeBraceCount;
        if (stats_.totalLines > stats_.blankLines) stats_.totalParagraphs = stats_.blankLines + 1;
        if (stats_.totalSentences == 0 && stats_.totalWords > 0) stats_.totalSentences = 1;
        // The start value is still there if no line with content ended in a newline.
        if (stats_.shortestLine == SHORTEST_LINE_START) stats_.shortestLine = 0;
        stats_.shortestWord = sawWord_ ? shortestWord_ : 0;
        stats_.uniqueWords = static_cast<Count>(result_.words.size());
        RankCharacters(stats_);
    }

private:
    void EndWord() {
        // Makes the call harmless where no word is open, so each separator can call it without
        // asking.
        if (!inWord_) return;
        inWord_ = false;
        ++stats_.totalWords;
        // A word without letters or digits counts in totalWords but has no text to store and must
        // not pull the shortest length down to 0.
        if (wordLength_ == 0) return;
        if (wordLength_ > stats_.longestWord) stats_.longestWord = wordLength_;
        if (!sawWord_ || wordLength_ < shortestWord_) shortestWord_ = wordLength_;
        sawWord_ = true;
        // A linear search keeps the entries in the order the words first appeared, and the
        // comparison by slot depends on that order.
        for (auto& entry : result_.words)
            if (entry.first == word_) {
                ++entry.second;
                return;
            }
        // Once the table is full, known words still gain counts above, while new ones are dropped
        // after their length and total were counted.
        if (result_.words.size() < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) result_.words.emplace_back(word_, 1);
    }

    void StartWordIfNone() {
        if (inWord_) return;
        inWord_ = true;
        word_.clear();
        wordLength_ = 0;
    }

    // Counts c if it is one of the counted marks.
    bool CountMark(unsigned char c) {
        for (const CountedMark& mark : COUNTED_MARKS)
            if (mark.byte == c) {
                ++(stats_.*mark.counter);
                return true;
            }
        return false;
    }

    // Both refer to the caller's object, which must outlive the scanner.
    ReferenceScan& result_;
    TextStatistics& stats_;
    bool inWord_ = false;
    std::string word_;        // stored characters, at most 19
    Count wordLength_ = 0;    // letters and digits, not capped
    Count shortestWord_ = 0;  // of the words with a length, once sawWord_
    bool sawWord_ = false;
};

// Kept by hand: a counter added to the record is not compared until it is listed here. The
// histogram and the ranking are arrays and are compared separately.
constexpr Field FIELDS[] = {
    FIELD(totalLines),       FIELD(totalWords),        FIELD(totalChars),       FIELD(totalCharsWithSpaces),
    FIELD(totalSentences),   FIELD(totalParagraphs),   FIELD(digitCount),       FIELD(vowelCount),
    FIELD(consonantCount),   FIELD(whitespaceCount),   FIELD(specialCount),     FIELD(upperCount),
    FIELD(lowerCount),       FIELD(longestLine),       FIELD(shortestLine),     FIELD(wordChars),
    FIELD(blankLines),       FIELD(periodCount),       FIELD(commaCount),       FIELD(semicolonCount),
    FIELD(colonCount),       FIELD(questionCount),     FIELD(exclamationCount), FIELD(apostropheCount),
    FIELD(quoteCount),       FIELD(hyphenCount),       FIELD(openParenCount),   FIELD(closeParenCount),
    FIELD(openBracketCount), FIELD(closeBracketCount), FIELD(openBraceCount),   FIELD(closeBraceCount),
    FIELD(longestWord),      FIELD(shortestWord),      FIELD(contractionCount), FIELD(tabCount),
    FIELD(spaceCount),       FIELD(bracketCount),      FIELD(uniqueWords),
};

void Differ(std::vector<std::string>& found, const std::string& what, long long left, long long right) {
    if (left != right) found.push_back(what + ": " + std::to_string(left) + " against " + std::to_string(right));
}

// Everything but the word entries' texts and counts.
void CompareFigures(const TextStatistics& left, const TextStatistics& right, std::vector<std::string>& found) {
    for (const Field& field : FIELDS) Differ(found, field.name, left.*field.member, right.*field.member);
    for (int value = 0; value < BYTE_VALUES; ++value)
        Differ(found, "charFrequency[" + std::to_string(value) + "]", left.charFrequency[value],
               right.charFrequency[value]);
    Differ(found, "rankedChars", left.rankedChars, right.rankedChars);
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        Differ(found, "topChars[" + std::to_string(slot) + "]", left.topChars[slot], right.topChars[slot]);
        Differ(found, "topCharCounts[" + std::to_string(slot) + "]", left.topCharCounts[slot],
               right.topCharCounts[slot]);
    }
}

void CompareWord(std::vector<std::string>& found, std::size_t slot, const std::string& leftText, Count leftCount,
                 const std::string& rightText, Count rightCount) {
    if (leftText != rightText)
        found.push_back("word " + std::to_string(slot) + ": '" + leftText + "' against '" + rightText + "'");
    Differ(found, "count of word " + std::to_string(slot), leftCount, rightCount);
}

}  // namespace

// If the stream cannot be read by position, the explanation is returned as the only piece, so a
// comparison with the expected pieces shows it.
std::vector<std::string> PiecesOfReader(std::FILE* stream, bool byPosition) {
    const std::unique_ptr<PieceReader> reader(new PieceReader);
    const std::unique_ptr<ClassMasks[]> masks(new ClassMasks[BLOCK_GROUPS]);
    const std::unique_ptr<std::uint16_t[]> ends(new std::uint16_t[BLOCK_CAPACITY]);
    PositionalFile file{-1};
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    if (!byPosition) StartPieceReader(*reader, stream);
    else if (OpenPositionalReads(stream, &file, &begin, &end)) StartRangeReader(*reader, file, begin, end);
    else return {"not a file that can be read by position"};
    std::vector<std::string> pieces;
    while (const std::size_t length = ReadBlock(*reader)) {
        // Rounds up so that a partly filled last group is classified too: with groups of 64 bytes,
        // 65 bytes need 2.
        ClassifyBlockPortable(BlockBytes(*reader), (length + GROUP_BYTES - 1) / GROUP_BYTES, masks.get());
        std::size_t complete = 0;
        const std::size_t count = CutPieces(masks.get(), length, reader->last, ends.get(), &complete);
        std::size_t start = 0;
        for (std::size_t piece = 0; piece < count; ++piece) {
            // Each piece runs from the previous end to its own, so ends of 5 and 9 give bytes 0 to
            // 4 and 5 to 8. The bytes are copied because the block is reused for the next read.
            pieces.emplace_back(reinterpret_cast<const char*>(BlockBytes(*reader)) + start, ends[piece] - start);
            start = ends[piece];
        }
        KeepTail(*reader, complete);
    }
    return pieces;
}

std::unique_ptr<ReferenceScan> ScanByReference(std::FILE* stream) {
    auto result = std::make_unique<ReferenceScan>();
    // Has to precede the scan, which relies on the start values, such as the one for shortestLine.
    ResetStatistics(result->stats);
    ReferenceScanner scanner(*result);
    char buffer[LINE_BUFFER_SIZE];
    while (std::fgets(buffer, static_cast<int>(LINE_BUFFER_SIZE), stream) != nullptr) scanner.Piece(buffer);
    scanner.Finish();
    return result;
}

// A missing stream throws, so that it cannot pass for the scan of an empty text. The rewind is
// needed between writing and reading the same stream.
std::unique_ptr<ReferenceScan> ScanBytesByReference(const std::string& bytes) {
    std::FILE* stream = TemporaryStream();
    if (stream == nullptr) throw std::runtime_error("no temporary stream");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    auto reference = ScanByReference(stream);
    std::fclose(stream);
    return reference;
}

// Word entries are compared slot by slot, which makes sense only when both sides hold equally
// many.
std::vector<std::string> DifferencesFromReference(const TextStatistics& scanned, const ReferenceScan& reference) {
    std::vector<std::string> found;
    CompareFigures(scanned, reference.stats, found);
    const std::size_t words = reference.words.size();
    if (scanned.uniqueWords != static_cast<Count>(words)) return found;  // already named above
    for (std::size_t slot = 0; slot < words; ++slot)
        CompareWord(found, slot, scanned.words[slot].text, scanned.words[slot].count, reference.words[slot].first,
                    reference.words[slot].second);
    return found;
}

// The same words in another order count as differences, because slots are compared by position.
// Slots beyond uniqueWords are not looked at.
std::vector<std::string> DifferencesBetween(const TextStatistics& left, const TextStatistics& right) {
    std::vector<std::string> found;
    CompareFigures(left, right, found);
    if (left.uniqueWords != right.uniqueWords) return found;
    for (Count slot = 0; slot < left.uniqueWords; ++slot)
        CompareWord(found, static_cast<std::size_t>(slot), left.words[slot].text, left.words[slot].count,
                    right.words[slot].text, right.words[slot].count);
    return found;
}

}  // namespace textfilecheck::testing
