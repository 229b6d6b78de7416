#include "scan/word_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

std::size_t NextPosition(const WordIndex& index, std::size_t position) {
    return (position + 1) & ((std::size_t{1} << index.bits) - 1);
}

// Linear probing from position + 1 past other words; returns the row of text
// or the first free row. The index is never more than half full, so a free
// row always ends the search.
std::size_t Probe(const WordIndex& index, const StoredText& text, std::size_t position) {
    for (;;) {
        position = NextPosition(index, position);
        const IndexRow& row = index.rows[position];
        if (row.first == 0 || RowHolds(row, text)) return position;
    }
}

void ListAt(const WordIndex& index, WordList& list, const StoredText& text, std::size_t position, Count count) {
    IndexRow& row = index.rows[position];
    row.first = text.first;
    row.second = text.second;
    row.last = text.last;
    row.slot = static_cast<std::uint32_t>(list.size);
    list.texts[list.size] = text;
    list.counts[list.size] = count;
    ++list.size;
}

}  // namespace

void ClearWordTable(const WordIndex& index, WordList& list) {
    std::memset(index.rows, 0, sizeof(IndexRow) << index.bits);
    // A free row's slot is 0, and its count takes the additions of 0 that
    // every look-up ending on a free row makes: it must start defined.
    list.counts[0] = 0;
    list.size = 0;
}

void CountPastFirstRow(WordIndex index, WordList& list, std::uint64_t first, std::uint64_t second, std::uint32_t last,
                       std::size_t position) {
    const StoredText text{first, second, last};
    if (index.rows[position].first != 0) position = Probe(index, text, position);
    IndexRow& row = index.rows[position];
    if (row.first != 0) {
        ++list.counts[row.slot];
        return;
    }
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, position, 1);
}

void CountPastFirstRowFixed(WordIndex index, Count* counts, std::uint64_t first, std::uint64_t second,
                            std::uint32_t last, std::size_t position) {
    const StoredText text{first, second, last};
    const IndexRow& row = index.rows[Probe(index, text, position)];
    if (row.first != 0) ++counts[row.slot];
}

void ListWord(const WordIndex& index, WordList& list, const StoredText& text) {
    std::size_t position = IndexPosition(text, index.bits);
    const IndexRow& first = index.rows[position];
    if (first.first != 0 && !RowHolds(first, text)) position = Probe(index, text, position);
    if (index.rows[position].first != 0) return;
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, position, 0);
}

std::size_t FindListedWord(const WordIndex& index, const StoredText& text) {
    std::size_t position = IndexPosition(text, index.bits);
    const IndexRow& first = index.rows[position];
    if (first.first != 0 && !RowHolds(first, text)) position = Probe(index, text, position);
    const IndexRow& row = index.rows[position];
    return row.first != 0 ? row.slot : static_cast<std::size_t>(WORD_TABLE_CAPACITY);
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
