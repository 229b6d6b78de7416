#include "scan/word_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

std::size_t NextPosition(const WordIndex& index, std::size_t position) {
    return (position + 1) & ((std::size_t{1} << index.bits) - 1);
}

bool Holds(unsigned entry, const IndexProbe& probe, const StoredText* texts, const StoredText& text) {
    return (entry & ~SLOT_MASK) == probe.tag && SameText(texts[entry & SLOT_MASK], text);
}

// Linear probing from probe.position + 1 past other words; returns the
// position of text's entry or of the first free one. The index is never more
// than half full, so a free entry always ends the search.
std::size_t Probe(const WordIndex& index, const StoredText* texts, const StoredText& text, IndexProbe probe) {
    std::size_t position = probe.position;
    for (;;) {
        position = NextPosition(index, position);
        const unsigned entry = index.entries[position];
        if (entry == 0 || Holds(entry, probe, texts, text)) return position;
    }
}

// The position of text's entry, or of the free one where it would go.
std::size_t Find(const WordIndex& index, const StoredText* texts, const StoredText& text, IndexProbe probe) {
    const unsigned entry = index.entries[probe.position];
    if (entry == 0 || Holds(entry, probe, texts, text)) return probe.position;
    return Probe(index, texts, text, probe);
}

void ListAt(const WordIndex& index, WordList& list, const StoredText& text, IndexProbe probe, std::size_t position,
            Count count) {
    ++list.size;
    index.entries[position] = static_cast<std::uint16_t>(probe.tag | list.size);
    list.texts[list.size] = text;
    list.counts[list.size] = count;
}

}  // namespace

void ClearWordTable(const WordIndex& index, WordList& list) {
    std::memset(index.entries, 0, sizeof(std::uint16_t) << index.bits);
    // Slot 0: a text no word has, and a count that takes additions of 0 and
    // must start defined.
    list.texts[0] = StoredText{0, 0, 0};
    list.counts[0] = 0;
    list.size = 0;
}

void CountWord(WordIndex index, WordList& list, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const std::size_t position = Find(index, list.texts, text, probe);
    const unsigned entry = index.entries[position];
    if (entry != 0) {
        ++list.counts[entry & SLOT_MASK];
        return;
    }
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, probe, position, 1);
}

void CountListedWord(WordIndex index, const StoredText* texts, Count* counts, const StoredText& text) {
    const unsigned entry = index.entries[Find(index, texts, text, FirstProbe(text, index.bits))];
    counts[entry & SLOT_MASK] += static_cast<Count>(entry != 0);
}

void ListWord(const WordIndex& index, WordList& list, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const std::size_t position = Find(index, list.texts, text, probe);
    if (index.entries[position] != 0) return;
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, probe, position, 0);
}

std::size_t FindListedWord(const WordIndex& index, const WordList& list, const StoredText& text) {
    const unsigned entry = index.entries[Find(index, list.texts, text, FirstProbe(text, index.bits))];
    return entry & SLOT_MASK;
}

void StoreWordList(const WordList& list, TextStatistics& stats) {
    for (std::size_t word = 0; word < list.size; ++word) {
        const StoredText& text = list.texts[word + 1];
        WordEntry& entry = stats.words[word];
        std::memcpy(entry.text, &text.first, sizeof text.first);
        std::memcpy(entry.text + 8, &text.second, sizeof text.second);
        std::memcpy(entry.text + 16, &text.last, sizeof text.last);
        entry.count = list.counts[word + 1];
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
