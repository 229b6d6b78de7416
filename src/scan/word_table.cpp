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
    std::size_t position = FirstProbe(text, index.key, index.bits);
    for (;;) {
        const unsigned entry = index.entries[position];
        if (entry == 0 || SameText(TextAt(texts, entry), text)) return position;
        position = NextPosition(index, position);
    }
}

void ListAt(const WordIndex& index, WordList& list, const StoredText& text, std::size_t position, Count count) {
    // A word listed past its first entry marks the row there as probed past.
    const std::size_t first = FirstProbe(text, index.key, index.bits);
    if (position != first) TextAt(list.texts, index.entries[first]).probedPast = 1;
    ++list.size;
    index.entries[position] = static_cast<std::uint16_t>(list.size * ENTRY_PER_SLOT);
    list.texts[list.size] = ListedForm(text);
    list.counts[list.size] = count;
}

// The index with the list's key: the functions that take the list hash with
// it, whatever key the caller's copy of the index holds.
WordIndex Keyed(const WordIndex& index, const WordList& list) { return WordIndex{index.entries, index.bits, list.key}; }

// The keys tried for a full list: FIRST_KEY and, after it, odd keys from a
// mix of its multiples (the finalizer of splitmix64), which share no
// structure with it: under a key times a small odd number, words of nearly
// equal products stay nearly equal and keep sharing first entries.
constexpr unsigned KEYS_TRIED = 8;
constexpr std::size_t KEY_WEIGHING_WORDS = 256;

std::uint64_t KeyTried(unsigned number) {
    if (number == 0) return FIRST_KEY;
    std::uint64_t key = FIRST_KEY * (number + 1);
    key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9u;
    key = (key ^ (key >> 27)) * 0x94D049BB133111EBu;
    return (key ^ (key >> 31)) | 1u;
}

// The occurrences that entering the words of slots (size of them, in that
// order) under key would move past their first entries. The index's first
// entries serve as a bit per entry of which are taken.
Count OccurrencesMovedPast(const WordIndex& index, const WordList& list, const std::uint16_t* slots, std::size_t size,
                           std::uint64_t key) {
    constexpr int BITS_PER_ENTRY = 16;
    std::uint16_t* const taken = index.entries;
    const std::size_t positions = std::size_t{1} << index.bits;
    std::memset(taken, 0, positions / BITS_PER_ENTRY * sizeof *taken);
    auto isTaken = [taken](std::size_t at) { return (taken[at / BITS_PER_ENTRY] >> (at % BITS_PER_ENTRY)) & 1u; };
    Count moved = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t slot = slots[k];
        std::size_t position = FirstProbe(StoredForm(list.texts[slot]), key, index.bits);
        if (isTaken(position)) {
            moved += list.counts[slot];
            do position = (position + 1) & (positions - 1);
            while (isTaken(position));
        }
        taken[position / BITS_PER_ENTRY] =
            static_cast<std::uint16_t>(taken[position / BITS_PER_ENTRY] | (1u << (position % BITS_PER_ENTRY)));
    }
    return moved;
}

// Builds the index of a full list anew. Once the list is full, every word
// is counted through the index, and a word that its first entry does not
// hold takes the whole search out of line; entered in first-seen order
// under one key, a frequent word met after another one of the same first
// entry took that way every time. So the words are entered in the order of
// their counts so far (ties in first-seen order), under the key of those
// tried that moves the fewest of their occurrences past their first
// entries, which the list keeps. The slots, their order and their counts
// stay as they are.
void PlaceByCounts(const WordIndex& index, WordList& list) {
    std::uint16_t slots[WORD_TABLE_CAPACITY] = {};
    const std::size_t size = list.size;
    for (std::size_t slot = 1; slot <= size; ++slot) {
        slots[slot - 1] = static_cast<std::uint16_t>(slot);
        list.texts[slot].probedPast = 0;
    }
    std::sort(slots, slots + size, [&list](std::uint16_t a, std::uint16_t b) {
        return list.counts[a] != list.counts[b] ? list.counts[a] > list.counts[b] : a < b;
    });
    // The keys are weighed by the most counted words only: a word is moved
    // past its first entry only by words entered before it, which are
    // counted at least as often, and the rest are counted too rarely to
    // matter.
    const std::size_t weighed = std::min(size, KEY_WEIGHING_WORDS);
    std::uint64_t best = FIRST_KEY;
    Count fewest = OccurrencesMovedPast(index, list, slots, weighed, best);
    for (unsigned number = 1; number < KEYS_TRIED && fewest > 0; ++number) {
        const std::uint64_t key = KeyTried(number);
        const Count moved = OccurrencesMovedPast(index, list, slots, weighed, key);
        if (moved < fewest) {
            fewest = moved;
            best = key;
        }
    }
    list.key = best;
    const WordIndex keyed = Keyed(index, list);
    std::memset(index.entries, 0, sizeof(std::uint16_t) << index.bits);
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t slot = slots[k];
        const StoredText text = StoredForm(list.texts[slot]);
        const std::size_t position = Find(keyed, list.texts, text);
        const std::size_t first = FirstProbe(text, best, index.bits);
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
    list.key = FIRST_KEY;
}

void CountWord(WordIndex index, WordList& list, const StoredText& text) {
    index = Keyed(index, list);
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
    const WordIndex keyed = Keyed(index, list);
    const std::size_t position = Find(keyed, list.texts, text);
    if (index.entries[position] != 0) return;
    if (list.size < static_cast<std::size_t>(WORD_TABLE_CAPACITY)) ListAt(keyed, list, text, position, 0);
}

std::size_t FindListedWord(const WordIndex& index, const WordList& list, const StoredText& text) {
    return index.entries[Find(Keyed(index, list), list.texts, text)] / ENTRY_PER_SLOT;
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
