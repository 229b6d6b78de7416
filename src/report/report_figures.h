// The figures of one report as the text shows them: every labelled value as
// its exact text, which sections are written, and the two listings. The text
// report, the JSON report and the summary row are all written from this one
// record, and the reader of a text report fills it back, so that each of them
// shows the same digits.
#ifndef TEXTFILECHECK_REPORT_REPORT_FIGURES_H
#define TEXTFILECHECK_REPORT_REPORT_FIGURES_H

#include <cstddef>

#include "report/report_fields.h"
#include "text_statistics.h"

namespace textfilecheck {

constexpr int TOP_WORDS_SHOWN = 20;

// Room for the longest figure and its zero byte: a 64-bit count (20
// characters with its sign), a quotient of two counts with three decimals
// (at most 19 integer digits), or the longest reading level.
constexpr std::size_t FIGURE_TEXT_SIZE = 48;

struct FigureText {
    char text[FIGURE_TEXT_SIZE];  // empty when the report leaves the figure out
};

struct CharacterFigure {
    int byte;            // 1 to 255
    Count count;         // occurrences
    FigureText percent;  // of every byte read, two decimals
};

struct WordFigure {
    char text[MAX_WORD_LENGTH + 1];
    Count count;
};

struct ReportFigures {
    FigureText values[FIELD_COUNT];  // by FieldId
    bool sectionShown[SECTION_COUNT];
    int characterCount;  // entries of the top-characters listing; 0 leaves it out
    CharacterFigure characters[RANKING_SIZE];
    bool wordListingShown;
    ListingId wordListing;  // AllWords or TopWords
    int wordCount;          // entries of the word listing
    WordFigure words[TOP_WORDS_SHOWN];
};

struct DerivedMetrics;

// The labelled figures of a filled record and which sections are shown,
// exactly as the report prints them, from the record and its metrics; the
// listings are FillFrequencyListings' (FillReportFigures does both).
void FillLabelledFigures(const TextStatistics& stats, const DerivedMetrics& metrics, ReportFigures& figures);

// The text of one figure; empty when the report leaves it out.
inline const char* FigureValue(const ReportFigures& figures, FieldId id) {
    return figures.values[static_cast<int>(id)].text;
}

// The name of a reading level as the report shows it.
const char* ReadingLevelName(ReadingLevel level);

}  // namespace textfilecheck

#endif
