#include "scan/word_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

std::size_t IndexPosition(std::uint32_t hash) {
    // Fold the high bits in: FNV's low bits alone cluster for short words.
    return (hash ^ (hash >> 16)) & (WORD_INDEX_SIZE - 1);
}

}  // namespace

void AddHashedWord(TextStatistics& stats, const char* word, std::size_t length, std::uint32_t hash) {
    if (length == 0) return;
    // Linear probing. The index is never more than half full, so a free
    // slot always ends the search, also once the table is full.
    std::size_t position = IndexPosition(hash);
    while (stats.wordIndex[position] != 0) {
        WordEntry& entry = stats.words[stats.wordIndex[position] - 1];
        if (std::memcmp(entry.text, word, length + 1) == 0) {
            ++entry.count;
            return;
        }
        position = (position + 1) & (WORD_INDEX_SIZE - 1);
    }
    if (stats.uniqueWords >= WORD_TABLE_CAPACITY) return;

    WordEntry& entry = stats.words[stats.uniqueWords];
    std::memset(entry.text, 0, sizeof entry.text);
    std::memcpy(entry.text, word, length);
    entry.count = 1;
    ++stats.uniqueWords;
    stats.wordIndex[position] = static_cast<std::uint16_t>(stats.uniqueWords);
}

void AddWord(TextStatistics& stats, const char* word) {
    char stored[MAX_WORD_LENGTH + 1];
    std::size_t length = 0;
    std::uint32_t hash = WORD_HASH_SEED;
    while (length < static_cast<std::size_t>(MAX_WORD_LENGTH) && word[length] != '\0') {
        stored[length] = word[length];
        hash = ExtendWordHash(hash, word[length]);
        ++length;
    }
    stored[length] = '\0';
    AddHashedWord(stats, stored, length, hash);
}

}  // namespace textfilecheck
