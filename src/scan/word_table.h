// The word frequency table inside the statistics record: distinct words in
// first-seen order with their counts, found through a fixed-size hash index.
#ifndef TEXTFILECHECK_SCAN_WORD_TABLE_H
#define TEXTFILECHECK_SCAN_WORD_TABLE_H

#include <cstdint>

#include "entry/text_statistics.h"

namespace textfilecheck {

// FNV-1a over the stored characters of a word; the scanner builds it byte by
// byte while it stores them, so a word is hashed without a second pass.
constexpr std::uint32_t WORD_HASH_SEED = 2166136261u;
constexpr std::uint32_t ExtendWordHash(std::uint32_t hash, char stored) {
    return (hash ^ static_cast<unsigned char>(stored)) * 16777619u;
}

// Counts one occurrence of a word: an existing entry counts up, a new word
// takes the next free slot, and once WORD_TABLE_CAPACITY words are in use a
// new word is dropped silently. An empty word changes nothing. Words longer
// than MAX_WORD_LENGTH are stored by their first MAX_WORD_LENGTH characters.
void AddWord(TextStatistics& stats, const char* word);

// The same for a word the caller has already cut and hashed: word holds
// MAX_WORD_LENGTH + 1 bytes, 1 to MAX_WORD_LENGTH characters followed by zero
// bytes up to the end, and hash is its WORD_HASH_SEED / ExtendWordHash hash.
void AddHashedWord(TextStatistics& stats, const char* word, std::uint32_t hash);

}  // namespace textfilecheck

#endif
