// The fifteen punctuation marks the record counts one by one, each with its
// counter: the one list that the byte classes, the end-of-scan counting and
// the tests read.
#ifndef TEXTFILECHECK_SCAN_COUNTED_MARKS_H
#define TEXTFILECHECK_SCAN_COUNTED_MARKS_H

#include "text_statistics.h"

namespace textfilecheck {

struct CountedMark {
    unsigned char byte;
    Count TextStatistics::*counter;
};

// clang-format off
constexpr CountedMark COUNTED_MARKS[] = {
    {'.',  &TextStatistics::periodCount},
    {',',  &TextStatistics::commaCount},
    {';',  &TextStatistics::semicolonCount},
    {':',  &TextStatistics::colonCount},
    {'?',  &TextStatistics::questionCount},
    {'!',  &TextStatistics::exclamationCount},
    {'\'', &TextStatistics::apostropheCount},  // also ends a contraction when it follows a word byte
    {'"',  &TextStatistics::quoteCount},
    {'-',  &TextStatistics::hyphenCount},
    {'(',  &TextStatistics::openParenCount},
    {')',  &TextStatistics::closeParenCount},
    {'[',  &TextStatistics::openBracketCount},
    {']',  &TextStatistics::closeBracketCount},
    {'{',  &TextStatistics::openBraceCount},
    {'}',  &TextStatistics::closeBraceCount},
};
// clang-format on

constexpr int COUNTED_MARK_COUNT = sizeof COUNTED_MARKS / sizeof COUNTED_MARKS[0];
static_assert(COUNTED_MARK_COUNT == 15, "fifteen marks are counted");

constexpr bool IsCountedMark(unsigned char byte) {
    for (const CountedMark& mark : COUNTED_MARKS)
        if (mark.byte == byte) return true;
    return false;
}

}  // namespace textfilecheck

#endif
