#include "scan/word_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

std::size_t NextPosition(const WordIndex& index, std::size_t position) {
    return (position + 1) & ((std::size_t{1} << index.bits) - 1);
}

// Linear probing from probe.position + 1 past other words; returns the
// position of text's row or of the first free row. The index is never more
// than half full, so a free row always ends the search.
std::size_t Probe(const WordIndex& index, const StoredText& text, IndexProbe probe) {
    std::size_t position = probe.position;
    for (;;) {
        position = NextPosition(index, position);
        const std::uint8_t found = index.tags[position];
        if (found == 0 || (found == probe.tag && RowHolds(index.rows[position], text))) return position;
    }
}

// The position of text's row, or of the free row where it would go.
std::size_t Find(const WordIndex& index, const StoredText& text, IndexProbe probe) {
    const std::uint8_t found = index.tags[probe.position];
    if (found == 0 || (found == probe.tag && RowHolds(index.rows[probe.position], text))) return probe.position;
    return Probe(index, text, probe);
}

void ListAt(const WordIndex& index, WordList& list, const StoredText& text, IndexProbe probe, std::size_t position,
            Count count) {
    IndexRow& row = index.rows[position];
    row.first = text.first;
    row.second = text.second;
    row.last = text.last;
    row.slot = static_cast<std::uint32_t>(list.size);
    index.tags[position] = probe.tag;
    list.texts[list.size] = text;
    list.counts[list.size] = count;
    ++list.size;
}

}  // namespace

void ClearWordTable(const WordIndex& index, WordList& list) {
    const std::size_t size = std::size_t{1} << index.bits;
    std::memset(index.tags, 0, size);
    index.rows[size] = IndexRow{0, 0, 0, 0};
    // The empty row's slot is 0, and its count takes the additions of 0 that
    // every look-up of an unlisted word makes: it must start defined.
    list.counts[0] = 0;
    list.size = 0;
}

void CountPastFirstRow(WordIndex index, WordList& list, std::uint64_t first, std::uint64_t second, std::uint32_t last,
                       IndexProbe probe) {
    const StoredText text{first, second, last};
    const std::size_t position = Find(index, text, probe);
    if (index.tags[position] != 0) {
        ++list.counts[index.rows[position].slot];
        return;
    }
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, probe, position, 1);
}

void CountPastFirstRowFixed(WordIndex index, Count* counts, std::uint64_t first, std::uint64_t second,
                            std::uint32_t last, IndexProbe probe) {
    const StoredText text{first, second, last};
    const std::size_t position = Probe(index, text, probe);
    if (index.tags[position] != 0) ++counts[index.rows[position].slot];
}

void ListWord(const WordIndex& index, WordList& list, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const std::size_t position = Find(index, text, probe);
    if (index.tags[position] != 0) return;
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, probe, position, 0);
}

std::size_t FindListedWord(const WordIndex& index, const StoredText& text) {
    const std::size_t position = Find(index, text, FirstProbe(text, index.bits));
    return index.tags[position] != 0 ? index.rows[position].slot : static_cast<std::size_t>(WORD_TABLE_CAPACITY);
}

void StoreWordList(const WordList& list, TextStatistics& stats) {
    for (std::size_t slot = 0; slot < list.size; ++slot) {
        WordEntry& entry = stats.words[slot];
        std::memcpy(entry.text, &list.texts[slot].first, sizeof list.texts[slot].first);
        std::memcpy(entry.text + 8, &list.texts[slot].second, sizeof list.texts[slot].second);
        std::memcpy(entry.text + 16, &list.texts[slot].last, sizeof list.texts[slot].last);
        entry.count = list.counts[slot];
    }
    stats.uniqueWords = static_cast<Count>(list.size);
}

void AddWord(const WordIndex& index, WordList& list, const char* word) {
    char stored[STORED_TEXT_SIZE] = {};
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(MAX_WORD_LENGTH) && word[length] != '\0') {
        stored[length] = word[length];
        ++length;
    }
    if (length == 0) return;
    CountWord(index, list, LoadStoredText(stored));
}

}  // namespace textfilecheck
