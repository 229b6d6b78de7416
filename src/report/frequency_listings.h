// The report's last two sections: the top characters and the word list.
#ifndef TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H
#define TEXTFILECHECK_REPORT_FREQUENCY_LISTINGS_H

#include <cstdint>
#include <cstdio>

#include "report/derived_metrics.h"
#include "report/report_figures.h"
#include "text_statistics.h"

namespace textfilecheck {

// A word the top-words selection may take: its slot in the record's table
// and its place in the selection's working order.
struct SelectionCandidate {
    std::uint16_t entry;
    std::uint16_t position;
};

// Room for the top-words selection's candidates, so that the record's table
// keeps its first-seen order, and for the figures of the report being
// written. The caller provides it (too much for a small thread stack); its
// contents before the call do not matter.
struct ListingWorkspace {
    SelectionCandidate candidates[WORD_TABLE_CAPACITY];
    ReportFigures figures;
};

// The listings' entries: every ranked character with its percentage from
// metrics (computed for stats), and every word in first-seen order when
// there are at most TOP_WORDS_SHOWN, else the TOP_WORDS_SHOWN most frequent.
void FillFrequencyListings(const TextStatistics& stats, const DerivedMetrics& metrics, ReportFigures& figures,
                           ListingWorkspace& workspace);

// The figures of a filled record, exactly as the report prints them: the
// labelled ones (FillLabelledFigures) and the listings. The word listing's
// selection works in the workspace's copy of the word table.
void FillReportFigures(const TextStatistics& stats, ReportFigures& figures, ListingWorkspace& workspace);

// Writes the top-characters section when it has entries and the word
// section when the text has words.
void WriteFrequencyListings(std::FILE* output, const ReportFigures& figures);

}  // namespace textfilecheck

#endif
