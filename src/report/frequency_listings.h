// The report's last two sections: the top characters and the word list.
#ifndef TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H
#define TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H

#include <cstdio>

#include "report/derived_metrics.h"
#include "text_statistics.h"

namespace textfilecheck {

constexpr int TOP_WORDS_SHOWN = 20;

// Room for the copy of the word table that the top-words selection reorders,
// so that the record's table keeps its first-seen order. The caller provides
// it (it is 32 KiB: too much for a small thread stack); its contents before
// the call do not matter.
struct ListingWorkspace {
    WordEntry words[WORD_TABLE_CAPACITY];
};

// Writes the top-characters section when any character is ranked, and the
// word section when any word is stored: every word in first-seen order when
// there are at most TOP_WORDS_SHOWN, else the TOP_WORDS_SHOWN most frequent.
// The characters' percentages come from metrics, computed for stats.
void WriteFrequencyListings(std::FILE* output, const TextStatistics& stats, const DerivedMetrics& metrics,
                            ListingWorkspace& workspace);

}  // namespace textfilecheck

#endif
