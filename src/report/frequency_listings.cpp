#include "report/frequency_listings.h"

#include <cstring>

#include "report/decimal_text.h"
#include "report/report_lines.h"

namespace textfilecheck {

namespace {

void FillTopCharacters(const TextStatistics& stats, const DerivedMetrics& metrics, ReportFigures& figures) {
    figures.characterCount = 0;
    for (int slot = 0; slot < stats.rankedChars && slot < RANKING_SIZE; ++slot) {
        CharacterFigure& entry = figures.characters[figures.characterCount++];
        entry.byte = stats.topChars[slot];
        entry.count = stats.topCharCounts[slot];
        std::memcpy(entry.percent.text, FormatDecimal(metrics.topCharPercentages[slot], 2).text, FIGURE_TEXT_SIZE - 1);
        entry.percent.text[FIGURE_TEXT_SIZE - 1] = '\0';
    }
}

void ListWord(ReportFigures& figures, const WordEntry& entry) {
    WordFigure& word = figures.words[figures.wordCount++];
    std::memcpy(word.text, entry.text, sizeof word.text);
    word.text[MAX_WORD_LENGTH] = '\0';
    word.count = entry.count;
}

// The count of the TOP_WORDS_SHOWN-th most frequent entry, counting equal
// counts one by one: no entry that counts less is ever taken.
Count LowestListedCount(const WordEntry* words, std::size_t size) {
    Count top[TOP_WORDS_SHOWN];  // the highest counts met so far, highest first
    int held = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const Count count = words[i].count;
        if (held == TOP_WORDS_SHOWN && count <= top[held - 1]) continue;
        int at = held < TOP_WORDS_SHOWN ? held++ : held - 1;
        for (; at > 0 && top[at - 1] < count; --at) top[at] = top[at - 1];
        top[at] = count;
    }
    return top[TOP_WORDS_SHOWN - 1];
}

// Twenty selection passes over a working copy of the table. Each pass takes
// the first entry with the highest count and swaps it to the front of the
// unsorted part; the swap moves the displaced entry behind later entries of
// equal count, and that order is what the listing shows.
//
// Only the entries that count at least as much as the twentieth highest
// count can be taken, as each pass still has one of them left. So the passes
// follow just those candidates, in their order in the working copy, and
// where each stands: the entry a pass displaces moves to the place of the one
// taken, behind the candidates between them; a displaced entry that is no
// candidate does not matter. The record's table is only read.
void FillTopWords(const TextStatistics& stats, ReportFigures& figures, ListingWorkspace& workspace) {
    const auto size = static_cast<std::size_t>(stats.uniqueWords);
    const Count lowest = LowestListedCount(stats.words, size);
    SelectionCandidate* const candidates = workspace.candidates;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (stats.words[i].count >= lowest)
            candidates[count++] = SelectionCandidate{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i)};
    }
    for (std::size_t pass = 0; pass < static_cast<std::size_t>(TOP_WORDS_SHOWN); ++pass) {
        std::size_t best = 0;
        for (std::size_t j = 1; j < count; ++j)
            if (stats.words[candidates[j].entry].count > stats.words[candidates[best].entry].count) best = j;
        ListWord(figures, stats.words[candidates[best].entry]);
        if (best != 0 && candidates[0].position == pass) {
            const SelectionCandidate displaced{candidates[0].entry, candidates[best].position};
            std::memmove(&candidates[0], &candidates[1], (best - 1) * sizeof *candidates);
            candidates[best - 1] = displaced;
        }
        std::memmove(&candidates[best], &candidates[best + 1], (count - best - 1) * sizeof *candidates);
        --count;
    }
}

void FillWords(const TextStatistics& stats, ReportFigures& figures, ListingWorkspace& workspace) {
    figures.wordCount = 0;
    figures.wordListingShown = stats.uniqueWords > 0;
    figures.wordListing = stats.uniqueWords > TOP_WORDS_SHOWN ? ListingId::TopWords : ListingId::AllWords;
    if (!figures.wordListingShown) return;
    if (figures.wordListing == ListingId::TopWords) {
        FillTopWords(stats, figures, workspace);
        return;
    }
    for (Count i = 0; i < stats.uniqueWords; ++i) ListWord(figures, stats.words[i]);
}

void WriteTitle(std::FILE* out, ListingId id) {
    LineText line;
    AppendTitle(line, Listing(id).title);
    WriteLine(out, line);
}

void StartEntry(LineText& line, int rank) {
    line.Append(LABEL_INDENT);
    line.AppendCount(rank);
    line.Append(RANK_END);
}

void WriteTopCharacters(std::FILE* out, const ReportFigures& figures) {
    if (figures.characterCount <= 0) return;
    WriteTitle(out, ListingId::TopCharacters);
    for (int i = 0; i < figures.characterCount; ++i) {
        const CharacterFigure& entry = figures.characters[i];
        LineText line;
        StartEntry(line, i + 1);
        line.Append(CHARACTER_BEFORE_BYTE);
        line.Append(static_cast<char>(entry.byte));
        line.Append(CHARACTER_BEFORE_PERCENT);
        line.Append(entry.percent.text);
        line.Append(CHARACTER_BEFORE_COUNT);
        line.AppendCount(entry.count);
        line.Append(CHARACTER_AFTER_COUNT);
        WriteLine(out, line);
    }
    std::fputc('\n', out);
}

void WriteWords(std::FILE* out, const ReportFigures& figures) {
    if (!figures.wordListingShown) return;
    WriteTitle(out, figures.wordListing);
    for (int i = 0; i < figures.wordCount; ++i) {
        LineText line;
        StartEntry(line, i + 1);
        line.Append(figures.words[i].text);
        line.Append(WORD_BEFORE_COUNT);
        line.AppendCount(figures.words[i].count);
        line.Append(WORD_AFTER_COUNT);
        WriteLine(out, line);
    }
    std::fputc('\n', out);
}

}  // namespace

void FillFrequencyListings(const TextStatistics& stats, const DerivedMetrics& metrics, ReportFigures& figures,
                           ListingWorkspace& workspace) {
    FillTopCharacters(stats, metrics, figures);
    FillWords(stats, figures, workspace);
}

void FillReportFigures(const TextStatistics& stats, ReportFigures& figures, ListingWorkspace& workspace) {
    const DerivedMetrics metrics = ComputeDerivedMetrics(stats);
    FillLabelledFigures(stats, metrics, figures);
    FillFrequencyListings(stats, metrics, figures, workspace);
}

void WriteFrequencyListings(std::FILE* output, const ReportFigures& figures) {
    WriteTopCharacters(output, figures);
    WriteWords(output, figures);
}

}  // namespace textfilecheck
