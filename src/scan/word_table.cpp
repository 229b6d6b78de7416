#include "scan/word_table.h"

#include <algorithm>
#include <cstring>

namespace textfilecheck {

namespace {

std::size_t NextPosition(const WordIndex& index, std::size_t position) {
    return (position + 1) & ((std::size_t{1} << index.bits) - 1);
}

// The position of text's entry, or of the free one where it would go:
// linear probing past other words. The index is never more than half full,
// so a free entry always ends the search.
std::size_t Find(const WordIndex& index, const ListedText* texts, const StoredText& text) {
    std::size_t position = FirstProbe(text, index.bits);
    for (;;) {
        const unsigned entry = index.entries[position];
        if (entry == 0 || SameText(TextAt(texts, entry), text)) return position;
        position = NextPosition(index, position);
    }
}

void ListAt(const WordIndex& index, WordList& list, const StoredText& text, std::size_t position, Count count) {
    // A word listed past its first entry marks the row there as probed past.
    const std::size_t first = FirstProbe(text, index.bits);
    if (position != first) TextAt(list.texts, index.entries[first]).probedPast = 1;
    ++list.size;
    index.entries[position] = static_cast<std::uint16_t>(list.size * ENTRY_PER_SLOT);
    list.texts[list.size] = ListedForm(text);
    list.counts[list.size] = count;
}

// Enters every listed word into the index anew, the words counted most so
// far first (ties in first-seen order), so that the words frequent in the
// text's start take their first entries and the few that linear probing
// moves past theirs are rare ones. Once the list is full, every word is
// counted through the index, and a word that its first entry does not hold
// takes the whole search out of line; placed in first-seen order, a frequent
// word met after another one with its first entry took it every time. The
// slots, their order and their counts stay as they are.
void PlaceByCounts(const WordIndex& index, WordList& list) {
    std::uint16_t slots[WORD_TABLE_CAPACITY];
    const std::size_t size = list.size;
    for (std::size_t slot = 1; slot <= size; ++slot) {
        slots[slot - 1] = static_cast<std::uint16_t>(slot);
        list.texts[slot].probedPast = 0;
    }
    std::sort(slots, slots + size, [&list](std::uint16_t a, std::uint16_t b) {
        return list.counts[a] != list.counts[b] ? list.counts[a] > list.counts[b] : a < b;
    });
    std::memset(index.entries, 0, sizeof(std::uint16_t) << index.bits);
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t slot = slots[k];
        const StoredText text = StoredForm(list.texts[slot]);
        const std::size_t position = Find(index, list.texts, text);
        const std::size_t first = FirstProbe(text, index.bits);
        if (position != first) TextAt(list.texts, index.entries[first]).probedPast = 1;
        index.entries[position] = static_cast<std::uint16_t>(slot * ENTRY_PER_SLOT);
    }
}

}  // namespace

void ClearWordTable(const WordIndex& index, WordList& list) {
    std::memset(index.entries, 0, sizeof(std::uint16_t) << index.bits);
    // Slot 0: a text no word has, and a count that takes additions of 0 and
    // must start defined.
    list.texts[0] = ListedText{0, 0, 0, 0, 0};
    list.counts[0] = 0;
    list.size = 0;
}

void CountWord(WordIndex index, WordList& list, const StoredText& text) {
    const std::size_t position = Find(index, list.texts, text);
    const unsigned entry = index.entries[position];
    if (entry != 0) {
        ++CountAt(list.counts, entry);
        return;
    }
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) {
        ListAt(index, list, text, position, 1);
        if (list.size == static_cast<std::size_t>(WORD_TABLE_CAPACITY)) PlaceByCounts(index, list);
    }
}

void CountListedWord(WordIndex index, const ListedText* texts, Count* counts, const StoredText& text) {
    const unsigned entry = index.entries[Find(index, texts, text)];
    CountAt(counts, entry) += static_cast<Count>(entry != 0);
}

void ListWord(const WordIndex& index, WordList& list, const StoredText& text) {
    const std::size_t position = Find(index, list.texts, text);
    if (index.entries[position] != 0) return;
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(index, list, text, position, 0);
}

std::size_t FindListedWord(const WordIndex& index, const WordList& list, const StoredText& text) {
    return index.entries[Find(index, list.texts, text)] / ENTRY_PER_SLOT;
}

void StoreWordList(const WordList& list, TextStatistics& stats) {
    for (std::size_t word = 0; word < list.size; ++word) {
        const ListedText& text = list.texts[word + 1];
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
