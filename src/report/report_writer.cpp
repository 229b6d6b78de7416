#include "report/report_writer.h"

#include <cinttypes>

#include "report/decimal_text.h"
#include "report/derived_metrics.h"
#include "report/frequency_listings.h"

// Counters are 64-bit; PRId64 prints the same decimal digits on every
// platform, whatever the width of long there, and in every locale (digits
// are grouped only on request, with the ' flag). Fractional figures are
// printed as text from FormatDecimal, since "%.2f" would take its decimal
// point from the host's locale.
#define COUNT_FORMAT "%" PRId64

namespace textfilecheck {

namespace {

const char* ReadingLevelLine(ReadingLevel level) {
    switch (level) {
    case ReadingLevel::VeryEasy: return "  Reading Level:            Very Easy (5th grade)\n";
    case ReadingLevel::Easy: return "  Reading Level:            Easy (6th grade)\n";
    case ReadingLevel::FairlyEasy: return "  Reading Level:            Fairly Easy (7th grade)\n";
    case ReadingLevel::Standard: return "  Reading Level:            Standard (8th-9th grade)\n";
    case ReadingLevel::FairlyDifficult: return "  Reading Level:            Fairly Difficult (10th-12th grade)\n";
    case ReadingLevel::Difficult: return "  Reading Level:            Difficult (College)\n";
    case ReadingLevel::VeryDifficult: break;
    }
    return "  Reading Level:            Very Difficult (College graduate)\n";
}

void WriteHeader(std::FILE* out, const char* inputPath) {
    WriteRuleLine(out);
    std::fprintf(out, "                     TEXT FILE ANALYSIS REPORT\n");
    WriteRuleLine(out);
    std::fprintf(out, "File: %s\n\n", inputPath);
}

void WriteBasicStatistics(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "BASIC STATISTICS:\n");
    std::fprintf(out, "  Total Lines:              " COUNT_FORMAT "\n", s.totalLines);
    std::fprintf(out, "  Blank Lines:              " COUNT_FORMAT "\n", s.blankLines);
    std::fprintf(out, "  Non-blank Lines:          " COUNT_FORMAT "\n", m.nonBlankLines);
    std::fprintf(out, "  Total Words:              " COUNT_FORMAT "\n", s.totalWords);
    std::fprintf(out, "  Unique Words:             " COUNT_FORMAT "\n", s.uniqueWords);
    std::fprintf(out, "  Total Characters:         " COUNT_FORMAT " (excluding spaces/newlines)\n", s.totalChars);
    std::fprintf(out, "  Total Characters:         " COUNT_FORMAT " (including spaces/newlines)\n",
                 s.totalCharsWithSpaces);
    std::fprintf(out, "  Total Whitespace:         " COUNT_FORMAT "\n", s.whitespaceCount);
    std::fprintf(out, "  Total Sentences:          " COUNT_FORMAT "\n", s.totalSentences);
    std::fprintf(out, "  Total Paragraphs:         " COUNT_FORMAT "\n", s.totalParagraphs);
    std::fprintf(out, "\n");
}

void WriteCharacterBreakdown(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "CHARACTER BREAKDOWN:\n");
    std::fprintf(out, "  Alphabetic Characters:    " COUNT_FORMAT "\n", m.letters);
    std::fprintf(out, "  Uppercase Letters:        " COUNT_FORMAT "\n", s.upperCount);
    std::fprintf(out, "  Lowercase Letters:        " COUNT_FORMAT "\n", s.lowerCount);
    std::fprintf(out, "  Vowels:                   " COUNT_FORMAT "\n", s.vowelCount);
    std::fprintf(out, "  Consonants:               " COUNT_FORMAT "\n", s.consonantCount);
    std::fprintf(out, "  Digits:                   " COUNT_FORMAT "\n", s.digitCount);
    std::fprintf(out, "  Special Characters:       " COUNT_FORMAT "\n", s.specialCount);
    std::fprintf(out, "\n");
}

void WriteWhitespaceAnalysis(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "WHITESPACE ANALYSIS:\n");
    std::fprintf(out, "  Spaces:                   " COUNT_FORMAT "\n", s.spaceCount);
    std::fprintf(out, "  Tabs:                     " COUNT_FORMAT "\n", s.tabCount);
    std::fprintf(out, "  Space/Tab Ratio:          %s spaces per tab\n", FormatDecimal(m.spacesPerTab, 2).text);
    std::fprintf(out, "\n");
}

void WritePunctuationBreakdown(std::FILE* out, const TextStatistics& s) {
    std::fprintf(out, "PUNCTUATION BREAKDOWN:\n");
    std::fprintf(out, "  Periods (.):              " COUNT_FORMAT "\n", s.periodCount);
    std::fprintf(out, "  Commas (,):               " COUNT_FORMAT "\n", s.commaCount);
    std::fprintf(out, "  Semicolons (;):           " COUNT_FORMAT "\n", s.semicolonCount);
    std::fprintf(out, "  Colons (:):               " COUNT_FORMAT "\n", s.colonCount);
    std::fprintf(out, "  Question Marks (?):       " COUNT_FORMAT "\n", s.questionCount);
    std::fprintf(out, "  Exclamation Marks (!):    " COUNT_FORMAT "\n", s.exclamationCount);
    std::fprintf(out, "  Apostrophes ('):          " COUNT_FORMAT "\n", s.apostropheCount);
    std::fprintf(out, "  Quotation Marks (\"):     " COUNT_FORMAT "\n", s.quoteCount);
    std::fprintf(out, "  Hyphens (-):              " COUNT_FORMAT "\n", s.hyphenCount);
    std::fprintf(out, "\n");
}

void WriteBracketAnalysis(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "BRACKET ANALYSIS:\n");
    std::fprintf(out, "  Opening Parentheses (():  " COUNT_FORMAT "\n", s.openParenCount);
    std::fprintf(out, "  Closing Parentheses ()):  " COUNT_FORMAT "\n", s.closeParenCount);
    std::fprintf(out, "  Parentheses Pairs:        " COUNT_FORMAT " matched\n", m.parenthesisPairs);
    std::fprintf(out, "  Opening Brackets ([):     " COUNT_FORMAT "\n", s.openBracketCount);
    std::fprintf(out, "  Closing Brackets (]):     " COUNT_FORMAT "\n", s.closeBracketCount);
    std::fprintf(out, "  Bracket Pairs:            " COUNT_FORMAT " matched\n", m.bracketPairs);
    std::fprintf(out, "  Opening Braces ({):       " COUNT_FORMAT "\n", s.openBraceCount);
    std::fprintf(out, "  Closing Braces (}):       " COUNT_FORMAT "\n", s.closeBraceCount);
    std::fprintf(out, "  Brace Pairs:              " COUNT_FORMAT " matched\n", m.bracePairs);
    std::fprintf(out, "  Total Bracket Pairs:      " COUNT_FORMAT "\n", m.totalBracketPairs);
    std::fprintf(out, "\n");
}

void WriteWordAnalysis(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "WORD ANALYSIS:\n");
    std::fprintf(out, "  Longest Word Length:      " COUNT_FORMAT " characters\n", s.longestWord);
    std::fprintf(out, "  Shortest Word Length:     " COUNT_FORMAT " characters\n", s.shortestWord);
    std::fprintf(out, "  Contractions:             " COUNT_FORMAT " (words with apostrophes)\n", s.contractionCount);
    std::fprintf(out, "  Vocabulary Diversity:     %s%% (unique/total words)\n",
                 FormatDecimal(m.vocabularyDiversity, 2).text);
    std::fprintf(out, "\n");
}

void WriteLineStatistics(std::FILE* out, const TextStatistics& s, const DerivedMetrics& m) {
    std::fprintf(out, "LINE STATISTICS:\n");
    std::fprintf(out, "  Longest Line Length:      " COUNT_FORMAT " characters\n", s.longestLine);
    std::fprintf(out, "  Shortest Line Length:     " COUNT_FORMAT " characters\n", s.shortestLine);
    std::fprintf(out, "  Average Line Length:      %s characters\n", FormatDecimal(m.averageLineLength, 2).text);
    std::fprintf(out, "\n");
}

void WriteAverageStatistics(std::FILE* out, const DerivedMetrics& m) {
    std::fprintf(out, "AVERAGE STATISTICS:\n");
    std::fprintf(out, "  Average Word Length:      %s characters\n", FormatDecimal(m.averageWordLength, 2).text);
    std::fprintf(out, "  Words per Line:           %s\n", FormatDecimal(m.wordsPerLine, 2).text);
    std::fprintf(out, "  Words per Sentence:       %s\n", FormatDecimal(m.wordsPerSentence, 2).text);
    std::fprintf(out, "  Average Sentence Length:  %s characters\n", FormatDecimal(m.averageSentenceLength, 2).text);
    std::fprintf(out, "\n");
}

// Written only when the text has letters.
void WriteLetterCaseRatio(std::FILE* out, const DerivedMetrics& m) {
    if (m.letters <= 0) return;
    std::fprintf(out, "LETTER CASE RATIO:\n");
    std::fprintf(out, "  Uppercase Percentage:    %s%%\n", FormatDecimal(m.uppercasePercentage, 2).text);
    std::fprintf(out, "  Lowercase Percentage:    %s%%\n", FormatDecimal(m.lowercasePercentage, 2).text);
    std::fprintf(out, "\n");
}

// Written only when the text has vowels or consonants.
void WriteVowelConsonantAnalysis(std::FILE* out, const DerivedMetrics& m) {
    if (m.vowelsAndConsonants <= 0) return;
    std::fprintf(out, "VOWEL/CONSONANT ANALYSIS:\n");
    std::fprintf(out, "  Vowel Percentage:        %s%%\n", FormatDecimal(m.vowelPercentage, 2).text);
    std::fprintf(out, "  Consonant Percentage:    %s%%\n", FormatDecimal(m.consonantPercentage, 2).text);
    std::fprintf(out, "  Vowel/Consonant Ratio:   %s\n", FormatDecimal(m.vowelConsonantRatio, 3).text);
    std::fprintf(out, "\n");
}

void WriteReadabilityMetrics(std::FILE* out, const DerivedMetrics& m) {
    std::fprintf(out, "READABILITY METRICS:\n");
    std::fprintf(out, "  Flesch Reading Ease:      %s (0=hard, 100=easy)\n", FormatDecimal(m.readingEase, 2).text);
    std::fputs(ReadingLevelLine(ClassifyReadingLevel(m.readingEase)), out);
    std::fprintf(out, "\n");
}

}  // namespace

void WriteRuleLine(std::FILE* output) {
    char line[RULE_LINE_WIDTH + 2];
    for (int i = 0; i < RULE_LINE_WIDTH; ++i) line[i] = '=';
    line[RULE_LINE_WIDTH] = '\n';
    line[RULE_LINE_WIDTH + 1] = '\0';
    std::fputs(line, output);
}

void WriteReport(std::FILE* output, const char* inputPath, const TextStatistics& stats, ListingWorkspace& workspace) {
    const DerivedMetrics metrics = ComputeDerivedMetrics(stats);
    WriteHeader(output, inputPath);
    WriteBasicStatistics(output, stats, metrics);
    WriteCharacterBreakdown(output, stats, metrics);
    WriteWhitespaceAnalysis(output, stats, metrics);
    WritePunctuationBreakdown(output, stats);
    WriteBracketAnalysis(output, stats, metrics);
    WriteWordAnalysis(output, stats, metrics);
    WriteLineStatistics(output, stats, metrics);
    WriteAverageStatistics(output, metrics);
    WriteLetterCaseRatio(output, metrics);
    WriteVowelConsonantAnalysis(output, metrics);
    WriteReadabilityMetrics(output, metrics);
    WriteFrequencyListings(output, stats, metrics, workspace);
    WriteRuleLine(output);
}

}  // namespace textfilecheck
