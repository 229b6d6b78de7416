#include "report/frequency_listings.h"

#include <cinttypes>

#include "report/decimal_text.h"

namespace textfilecheck {

namespace {

void WriteTopCharacters(std::FILE* out, const TextStatistics& stats, const DerivedMetrics& metrics) {
    if (stats.rankedChars <= 0) return;
    std::fprintf(out, "TOP 10 MOST FREQUENT CHARACTERS:\n");
    for (int slot = 0; slot < stats.rankedChars && slot < RANKING_SIZE; ++slot) {
        std::fprintf(out, "  %d. '%c':                 %s%% (%" PRId64 " times)\n", slot + 1, stats.topChars[slot],
                     FormatDecimal(metrics.topCharPercentages[slot], 2).text, stats.topCharCounts[slot]);
    }
    std::fprintf(out, "\n");
}

void WriteWordLine(std::FILE* out, int rank, const WordEntry& entry) {
    std::fprintf(out, "  %d. %s (%" PRId64 ")\n", rank, entry.text, entry.count);
}

void WriteAllWords(std::FILE* out, const TextStatistics& stats) {
    std::fprintf(out, "UNIQUE WORDS:\n");
    for (Count i = 0; i < stats.uniqueWords; ++i) WriteWordLine(out, static_cast<int>(i) + 1, stats.words[i]);
    std::fprintf(out, "\n");
}

// Twenty selection passes over a copy of the table. Each pass takes the first
// entry with the highest count and swaps it to the front of the unsorted
// part; the swap moves the displaced entry behind later entries of equal
// count, and that order is what the listing shows.
void WriteTopWords(std::FILE* out, const TextStatistics& stats, ListingWorkspace& workspace) {
    std::fprintf(out, "TOP 20 MOST FREQUENT UNIQUE WORDS:\n");
    const auto size = static_cast<std::size_t>(stats.uniqueWords);
    WordEntry* const copy = workspace.words;
    for (std::size_t i = 0; i < size; ++i) copy[i] = stats.words[i];
    for (std::size_t p = 0; p < static_cast<std::size_t>(TOP_WORDS_SHOWN); ++p) {
        std::size_t best = p;
        for (std::size_t j = p + 1; j < size; ++j)
            if (copy[j].count > copy[best].count) best = j;
        const WordEntry swap = copy[p];
        copy[p] = copy[best];
        copy[best] = swap;
        WriteWordLine(out, static_cast<int>(p) + 1, copy[p]);
    }
    std::fprintf(out, "\n");
}

}  // namespace

void WriteFrequencyListings(std::FILE* output, const TextStatistics& stats, const DerivedMetrics& metrics,
                            ListingWorkspace& workspace) {
    WriteTopCharacters(output, stats, metrics);
    if (stats.uniqueWords <= 0) return;
    if (stats.uniqueWords <= TOP_WORDS_SHOWN) WriteAllWords(output, stats);
    else WriteTopWords(output, stats, workspace);
}

}  // namespace textfilecheck
