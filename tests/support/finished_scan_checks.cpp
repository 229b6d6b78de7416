/*
 * Tests a finished record and its printed report against rules that hold whatever bytes were
 * scanned, so no expected output is needed. Both entry points make one collector, run their checks
 * over it and return its lines; an empty list means no rule was broken. The record checks
 * recompute sums, bounds and orderings from the record's own fields, while the report check reads
 * figures back out of the text and compares them with the record. A broken rule does not stop the
 * checks after it, except where a bad count or byte value would index past an array.
 */
#include "support/finished_scan_checks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "report/derived_metrics.h"
#include "scan/character_classes.h"

namespace textfilecheck::testing {

namespace {

class Violations {
public:
    // Records rule when holds is false, with the two values compared.
    void Check(bool holds, const char* rule, long long left = 0, long long right = 0) {
        // A broken rule is only noted, never thrown, so one run can name several of them.
        if (holds) return;
        std::ostringstream line;
        line << rule << " (" << left << " vs " << right << ")";
        lines_.push_back(line.str());
    }
    // Moves the list out, so this must be the last call on a collector.
    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

// Every visible byte belongs to exactly one of four classes and one histogram cell, so both sums
// must equal totalChars. For "Ab 1!" and a newline, upper, lower, digit and special are 1 each,
// totalChars is 4, whitespace is 1 and totalCharsWithSpaces is 6.
void CheckCharacterSums(const TextStatistics& s, std::size_t inputSize, Violations& v) {
    Count histogram = 0;
    for (Count count : s.charFrequency) histogram += count;
    const Count classes = s.upperCount + s.lowerCount + s.digitCount + s.specialCount;
    v.Check(s.totalChars == classes, "totalChars = upper + lower + digits + special", s.totalChars, classes);
    v.Check(s.totalChars == histogram, "totalChars = sum of charFrequency", s.totalChars, histogram);
    // The two values in this message are the byte and its count, not two counts that should agree.
    for (int value = 0; value < BYTE_VALUES; ++value) {
        if (!IsVisibleClass(BYTE_CLASSES[value]))
            v.Check(s.charFrequency[value] == 0, "no histogram count for a byte that is not visible", value,
                    s.charFrequency[value]);
    }
    const Count wordChars = s.upperCount + s.lowerCount + s.digitCount;
    v.Check(s.wordChars == wordChars, "wordChars = upper + lower + digits", s.wordChars, wordChars);
    v.Check(s.whitespaceCount == s.tabCount + s.spaceCount, "whitespace = tabs + spaces", s.whitespaceCount,
            s.tabCount + s.spaceCount);
    const Count brackets = s.openParenCount + s.closeParenCount + s.openBracketCount + s.closeBracketCount +
                           s.openBraceCount + s.closeBraceCount;
    v.Check(s.bracketCount == brackets, "bracketCount = the six bracket counters", s.bracketCount, brackets);
    // Only a lower bound, because specialCount also takes visible bytes that have no counter of
    // their own, such as '#'.
    const Count marks = s.periodCount + s.commaCount + s.semicolonCount + s.colonCount + s.questionCount +
                        s.exclamationCount + s.apostropheCount + s.quoteCount + s.hyphenCount + brackets;
    v.Check(s.specialCount >= marks, "special >= counted punctuation and brackets", s.specialCount, marks);
    // Bytes 128 to 255 are "other", so every letter is an ASCII vowel or consonant.
    v.Check(s.vowelCount + s.consonantCount == s.upperCount + s.lowerCount, "vowels + consonants = letters",
            s.vowelCount + s.consonantCount, s.upperCount + s.lowerCount);
    v.Check(s.contractionCount <= s.apostropheCount, "contractions <= apostrophes", s.contractionCount,
            s.apostropheCount);
    // Every examined byte came from the input; beyond the visible bytes and
    // the whitespace only newlines are examined, and each ends a line.
    v.Check(s.totalCharsWithSpaces <= static_cast<Count>(inputSize), "bytes examined <= input size",
            s.totalCharsWithSpaces, static_cast<Count>(inputSize));
    // Newlines have no counter, so they are what remains of the examined bytes. A last line
    // without a newline still counts as a line, hence at most: "a", newline, "b" examines 3 bytes,
    // 2 of them visible, which leaves 1 newline for 2 lines.
    const Count newlines = s.totalCharsWithSpaces - s.totalChars - s.whitespaceCount;
    v.Check(newlines >= 0 && newlines <= s.totalLines, "0 <= newlines examined <= totalLines", newlines, s.totalLines);
}

void CheckLinesAndSentences(const TextStatistics& s, Violations& v) {
    v.Check(s.blankLines >= 0 && s.blankLines <= s.totalLines, "0 <= blankLines <= totalLines", s.blankLines,
            s.totalLines);
    // Three lines of which one is blank make 2 paragraphs. When every line is blank, or there are
    // none, the result is 0.
    const Count paragraphs = s.totalLines > s.blankLines ? s.blankLines + 1 : 0;
    v.Check(s.totalParagraphs == paragraphs, "paragraphs = blankLines + 1 once a line has content", s.totalParagraphs,
            paragraphs);
    const Count marks = s.periodCount + s.questionCount + s.exclamationCount;
    // Each mark counts by itself, so "..." makes 3 sentences. The fallback of 1 applies only to a
    // text that has words but no mark.
    const Count sentences = marks == 0 && s.totalWords > 0 ? 1 : marks;
    v.Check(s.totalSentences == sentences, "totalSentences = . + ? + !, at least 1 with words", s.totalSentences,
            sentences);
    // The minimum starts at SHORTEST_LINE_START and becomes 0 at the end if no line lowered it, so
    // that start value must not survive in a finished record.
    v.Check(s.shortestLine >= 0 && s.shortestLine < SHORTEST_LINE_START, "0 <= shortestLine < 80", s.shortestLine);
    // A word such as "#" has neither letter nor digit: it adds to totalWords but has no length.
    // Both lengths may therefore be 0 although words were counted.
    v.Check((s.shortestWord == 0) == (s.longestWord == 0), "shortestWord is 0 exactly when no word has a length",
            s.shortestWord, s.longestWord);
    // A line's length is recorded only when its newline is reached, and that newline takes one of
    // the 79 bytes a piece can hold. A word may fill the whole piece, so its bound is one higher.
    v.Check(s.longestLine <= SHORTEST_LINE_START - 2, "longestLine <= 78", s.longestLine);
    v.Check(s.longestWord <= SHORTEST_LINE_START - 1, "longestWord <= 79", s.longestWord);
    v.Check(s.shortestLine <= s.longestLine, "shortestLine <= longestLine", s.shortestLine, s.longestLine);
    v.Check(s.shortestWord <= s.longestWord, "shortestWord <= longestWord", s.shortestWord, s.longestWord);
}

void CheckWordTable(const TextStatistics& s, Violations& v) {
    v.Check(s.uniqueWords >= 0 && s.uniqueWords <= WORD_TABLE_CAPACITY, "0 <= uniqueWords <= 1000", s.uniqueWords);
    // The loop below uses uniqueWords as its bound over s.words, so a count outside the table has
    // to end the check here.
    if (s.uniqueWords < 0 || s.uniqueWords > WORD_TABLE_CAPACITY) return;
    Count sum = 0;
    std::vector<std::string> texts;
    for (Count i = 0; i < s.uniqueWords; ++i) {
        const WordEntry& entry = s.words[i];
        // Limited to the array's size, so an entry without a terminating zero is not read past its
        // end.
        const std::size_t length = strnlen(entry.text, sizeof entry.text);
        v.Check(length >= 1 && length <= static_cast<std::size_t>(MAX_WORD_LENGTH), "word of 1 to 19 characters", i,
                static_cast<long long>(length));
        bool stored = true;
        // The result is gathered over the whole word so that a bad entry yields one message
        // instead of one for each byte. Upper-case letters fail too, because words are stored
        // folded to lower case.
        for (std::size_t k = 0; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(entry.text[k]);
            stored = stored && (IsAsciiLower(byte) || IsAsciiDigit(byte));
        }
        v.Check(stored, "word holds only lower-case letters and digits", i);
        v.Check(entry.count >= 1, "word count >= 1", i, entry.count);
        sum += entry.count;
        texts.emplace_back(entry.text, length);
    }
    // Not an equality: words without a letter or digit, and new words met once the table is full,
    // count in totalWords only. "# a a" has 3 words, but its single entry holds 2.
    v.Check(sum <= s.totalWords, "sum of word counts <= totalWords", sum, s.totalWords);
    // Sorting brings equal texts next to each other, so comparing neighbours is enough to find a
    // duplicate entry.
    std::sort(texts.begin(), texts.end());
    v.Check(std::adjacent_find(texts.begin(), texts.end()) == texts.end(), "word texts pairwise different");
}

void CheckRanking(const TextStatistics& s, Violations& v) {
    v.Check(s.rankedChars >= 0 && s.rankedChars <= RANKING_SIZE, "0 <= rankedChars <= 10", s.rankedChars);
    // The last ranked slot is indexed through rankedChars further down, so a count out of range
    // ends the check.
    if (s.rankedChars < 0 || s.rankedChars > RANKING_SIZE) return;
    bool ranked[BYTE_VALUES] = {};
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        const int value = s.topChars[slot];
        const Count count = s.topCharCounts[slot];
        if (slot >= s.rankedChars) {
            // All slots are visited, not only the ranked ones, so that stale values behind the
            // last ranked byte are noticed.
            v.Check(value == -1 && count == 0, "an empty ranking slot holds -1 and 0", slot, value);
            continue;
        }
        v.Check(value >= 0 && value < BYTE_VALUES, "a ranked slot holds a byte value", slot, value);
        // The value is about to index ranked and charFrequency, so one outside the byte range must
        // not go further.
        if (value < 0 || value >= BYTE_VALUES) continue;
        ranked[value] = true;
        v.Check(count > 0 && count == s.charFrequency[value], "a ranked count is the byte's histogram count", value,
                count);
        v.Check(!IsAsciiSpace(static_cast<unsigned char>(value)), "whitespace is never ranked", value);
        if (slot == 0) continue;
        const Count before = s.topCharCounts[slot - 1];
        // If 'a' (97) and 'b' (98) both occur 5 times, 'a' must come first. The strict comparison
        // of values also rejects the same byte in two neighbouring slots.
        v.Check(count < before || (count == before && value > s.topChars[slot - 1]),
                "ranking ordered by count, ties to the lower byte", slot, value);
    }
    // No byte left out of the ranking outranks the last ranked one.
    const int last = s.rankedChars - 1;
    // A byte that occurs may be missing only if all ten slots are taken and it ranks below the
    // last one. With 'm' last at a count of 4, an unranked 'n' with 4 is right, but an unranked
    // 'k' with 4 breaks the rule.
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = s.charFrequency[value];
        if (ranked[value] || count == 0 || IsAsciiSpace(static_cast<unsigned char>(value))) continue;
        // With nothing ranked, last is -1 and must not be used as an index; any visible byte that
        // occurs is then a violation.
        const bool outranked = last >= 0 && (count < s.topCharCounts[last] ||
                                             (count == s.topCharCounts[last] && value > s.topChars[last]));
        v.Check(s.rankedChars == RANKING_SIZE && outranked, "an unranked byte ranks below the last slot", value, count);
    }
}

void CheckDerivedFigures(const TextStatistics& s, Violations& v) {
    const DerivedMetrics m = ComputeDerivedMetrics(s);
    const double shares[] = {m.vocabularyDiversity, m.uppercasePercentage, m.lowercasePercentage,
                             m.vowelPercentage,     m.consonantPercentage, m.readingEase};
    // Check takes integers, so the message shows hundredths: a share of 100.5 appears as 10050.
    for (double share : shares)
        v.Check(share >= 0.0 && share <= 100.0, "a percentage or score between 0 and 100",
                static_cast<long long>(share * 100.0));
    double ranked = 0.0;
    for (double share : m.topCharPercentages) {
        v.Check(share >= 0.0 && share <= 100.0, "a top character's percentage between 0 and 100",
                static_cast<long long>(share * 100.0));
        // Each share can be within its own range while the total is not, so the sum is tested as
        // well.
        ranked += share;
    }
    // The ranked bytes are some of the bytes examined (a little slack for rounding).
    v.Check(ranked <= 100.0 + 1e-9, "top characters' percentages sum to at most 100",
            static_cast<long long>(ranked * 100.0));
    v.Check(m.totalBracketPairs >= m.parenthesisPairs + m.bracketPairs + m.bracePairs,
            "total bracket pairs >= the three pair counts", m.totalBracketPairs,
            m.parenthesisPairs + m.bracketPairs + m.bracePairs);
}

// getline drops the newlines, and a newline at the very end adds no empty line, so the last
// element is the report's last printed line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The integer that follows label at the start of a line, or -1 when no line has it.
long long Figure(const std::vector<std::string>& lines, const std::string& label) {
    // The label has to match from the first column, its leading spaces included, and the first
    // such line wins. The conversion stops at the first character after the number, so text behind
    // it does no harm.
    for (const std::string& line : lines)
        if (line.compare(0, label.size(), label) == 0) return std::atoll(line.c_str() + label.size());
    return -1;
}

// Every number directly in front of a percent sign, outside the File line
// (whose path is the caller's).
std::vector<double> PercentFigures(const std::vector<std::string>& lines) {
    std::vector<double> figures;
    for (const std::string& line : lines) {
        if (line.compare(0, 6, "File: ") == 0) continue;
        for (std::size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 1)) {
            // Walks back from the percent sign over digits and points: in "12.5%" it goes from
            // index 4 to 0 and yields 12.5. A sign with no number before it is left out.
            std::size_t start = at;
            while (start > 0 && (IsAsciiDigit(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '.'))
                --start;
            if (start < at) figures.push_back(std::atof(line.substr(start, at - start).c_str()));
        }
    }
    return figures;
}

}  // namespace

// The order of the checks decides only the order of the returned lines, since none of them changes
// the record.
std::vector<std::string> FinishedRecordViolations(const TextStatistics& stats, std::size_t inputSize) {
    Violations v;
    CheckCharacterSums(stats, inputSize, v);
    CheckLinesAndSentences(stats, v);
    CheckWordTable(stats, v);
    CheckRanking(stats, v);
    CheckDerivedFigures(stats, v);
    return v.Take();
}

std::vector<std::string> ReportFrameViolations(const std::string& report, const TextStatistics& stats) {
    Violations v;
    const std::vector<std::string> lines = Lines(report);
    const std::string rule(70, '=');
    v.Check(lines.size() >= 4 && lines[0] == rule && lines[2] == rule && lines.back() == rule,
            "report framed by rule lines of 70 equals signs", static_cast<long long>(lines.size()));
    v.Check(report.empty() || report.back() == '\n', "report ends with a newline");
    // A label that is not found reads as -1, which no count of lines can equal, so the comparisons
    // below also catch a line missing from the report.
    const long long total = Figure(lines, "  Total Lines:              ");
    const long long blank = Figure(lines, "  Blank Lines:              ");
    const long long nonBlank = Figure(lines, "  Non-blank Lines:          ");
    v.Check(total == stats.totalLines, "Total Lines shows totalLines", total, stats.totalLines);
    v.Check(blank == stats.blankLines, "Blank Lines shows blankLines", blank, stats.blankLines);
    // Compares printed figures with each other, which tests the subtraction made for the report.
    v.Check(nonBlank == total - blank, "Non-blank Lines = Total Lines - Blank Lines", nonBlank, total - blank);
    const long long alphabetic = Figure(lines, "  Alphabetic Characters:    ");
    const long long upper = Figure(lines, "  Uppercase Letters:        ");
    const long long lower = Figure(lines, "  Lowercase Letters:        ");
    v.Check(upper == stats.upperCount && lower == stats.lowerCount, "letter counts shown as counted", upper,
            stats.upperCount);
    v.Check(alphabetic == upper + lower, "Alphabetic = Uppercase + Lowercase", alphabetic, upper + lower);
    const long long words = Figure(lines, "  Total Words:              ");
    const long long unique = Figure(lines, "  Unique Words:             ");
    // Two comparisons share this rule, and the message carries the two printed figures, not the
    // record's.
    v.Check(words == stats.totalWords && unique == stats.uniqueWords, "word counts shown as counted", words, unique);
    for (double figure : PercentFigures(lines))
        v.Check(figure >= 0.0 && figure <= 100.0, "no percentage above 100", static_cast<long long>(figure * 100.0));
    return v.Take();
}

}  // namespace textfilecheck::testing
