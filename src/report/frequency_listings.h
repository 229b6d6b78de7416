// The report's last two sections: the top characters and the word list.
#ifndef TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H
#define TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H

#include <cstdio>

#include "entry/text_statistics.h"

namespace textfilecheck {

constexpr int TOP_WORDS_SHOWN = 20;

// Writes the top-characters section when any character is ranked, and the
// word section when any word is stored: every word in first-seen order when
// there are at most TOP_WORDS_SHOWN, else the TOP_WORDS_SHOWN most frequent.
void WriteFrequencyListings(std::FILE* output, const TextStatistics& stats);

}  // namespace textfilecheck

#endif
