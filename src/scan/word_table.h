// The word frequency table inside the statistics record: distinct words in
// first-seen order with their counts, found through a fixed-size hash index
// over a hash of the zero-padded stored text.
#ifndef TEXTFILECHECK_SCAN_WORD_TABLE_H
#define TEXTFILECHECK_SCAN_WORD_TABLE_H

#include <cstdint>
#include <cstring>

#include "text_statistics.h"

namespace textfilecheck {

// Open-addressing index over the word table: slot numbers plus one, 0 = free.
// Sixteen times the table's capacity keeps the load below one sixteenth, so
// nearly every look-up, also of the many words that find the table full,
// settles on the first slot: probing past another word's slot costs more
// than the whole rest of a word. It belongs to the scan, not to the record:
// the report never reads it.
constexpr int WORD_INDEX_SIZE = 16384;
static_assert((WORD_INDEX_SIZE & (WORD_INDEX_SIZE - 1)) == 0, "index size must be a power of two");
static_assert(WORD_INDEX_SIZE >= 2 * WORD_TABLE_CAPACITY, "index must stay at most half full");

struct WordIndex {
    std::uint16_t slots[WORD_INDEX_SIZE];
};

// Marks every slot of the index free, for a record whose table is empty.
void ClearWordIndex(WordIndex& index);

// Counts one occurrence of a word: an existing entry counts up, a new word
// takes the next free slot, and once WORD_TABLE_CAPACITY words are in use a
// new word is dropped silently. An empty word changes nothing. Words longer
// than MAX_WORD_LENGTH are stored by their first MAX_WORD_LENGTH characters.
void AddWord(WordIndex& index, TextStatistics& stats, const char* word);

// A word's stored text of STORED_TEXT_SIZE bytes (1 to MAX_WORD_LENGTH
// characters followed by zero bytes up to the end) as two 8-byte and one
// 4-byte word, in memory order. Whole words travel in registers, and the
// table hashes and compares them without going through memory byte by byte.
constexpr int STORED_TEXT_SIZE = MAX_WORD_LENGTH + 1;
struct StoredText {
    std::uint64_t first;
    std::uint64_t second;
    std::uint32_t last;
};
static_assert(2 * sizeof(std::uint64_t) + sizeof(std::uint32_t) == STORED_TEXT_SIZE, "three loads cover a stored text");

inline StoredText LoadStoredText(const char* text) {
    StoredText words;
    std::memcpy(&words.first, text, sizeof words.first);
    std::memcpy(&words.second, text + 8, sizeof words.second);
    std::memcpy(&words.last, text + 16, sizeof words.last);
    return words;
}

// The same as AddWord for a word the caller has already cut and loaded.
void AddStoredWord(WordIndex& index, TextStatistics& stats, const StoredText& words);

}  // namespace textfilecheck

#endif
