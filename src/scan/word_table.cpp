#include "scan/word_table.h"

#include <cstring>

namespace textfilecheck {

namespace {

// An index entry packs the slot number plus one (0 = free) into its low bits
// and a few bits of the word's hash into the rest, so that most probes that
// meet another word are settled without reading that word's entry.
constexpr int SLOT_BITS = 10;
constexpr std::uint16_t SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr int TAG_BITS = 16 - SLOT_BITS;
static_assert(WORD_TABLE_CAPACITY <= SLOT_MASK, "slot numbers plus one must fit below the tag bits");

std::size_t IndexPosition(std::uint32_t hash) {
    // Fold the high bits in: FNV's low bits alone cluster for short words.
    return (hash ^ (hash >> 16)) & (WORD_INDEX_SIZE - 1);
}

// The top bits of the hash, which IndexPosition leaves out.
std::uint16_t IndexTag(std::uint32_t hash) {
    return static_cast<std::uint16_t>((hash >> (32 - TAG_BITS)) << SLOT_BITS);
}

// Both texts are MAX_WORD_LENGTH + 1 bytes, zero-padded, so equal words are
// equal in every byte and a fixed-size compare decides.
bool SameStoredText(const char* left, const char* right) {
    std::uint64_t a[2];
    std::uint64_t b[2];
    std::uint32_t c[2];
    static_assert(sizeof a + sizeof c[0] == MAX_WORD_LENGTH + 1, "three loads cover a stored text");
    std::memcpy(a, left, sizeof a);
    std::memcpy(b, right, sizeof b);
    std::memcpy(&c[0], left + sizeof a, sizeof c[0]);
    std::memcpy(&c[1], right + sizeof b, sizeof c[1]);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (c[0] ^ c[1])) == 0;
}

}  // namespace

void AddHashedWord(TextStatistics& stats, const char* word, std::uint32_t hash) {
    // Linear probing. The index is never more than half full, so a free
    // slot always ends the search, also once the table is full.
    const std::uint16_t tag = IndexTag(hash);
    std::size_t position = IndexPosition(hash);
    while (const std::uint16_t found = stats.wordIndex[position]) {
        if ((found & ~SLOT_MASK) == tag) {
            WordEntry& entry = stats.words[(found & SLOT_MASK) - 1];
            if (SameStoredText(entry.text, word)) {
                ++entry.count;
                return;
            }
        }
        position = (position + 1) & (WORD_INDEX_SIZE - 1);
    }
    if (stats.uniqueWords >= WORD_TABLE_CAPACITY) return;

    WordEntry& entry = stats.words[stats.uniqueWords];
    std::memcpy(entry.text, word, sizeof entry.text);
    entry.count = 1;
    ++stats.uniqueWords;
    stats.wordIndex[position] = static_cast<std::uint16_t>(tag | stats.uniqueWords);
}

void AddWord(TextStatistics& stats, const char* word) {
    char stored[MAX_WORD_LENGTH + 1] = {};
    std::size_t length = 0;
    std::uint32_t hash = WORD_HASH_SEED;
    while (length < static_cast<std::size_t>(MAX_WORD_LENGTH) && word[length] != '\0') {
        stored[length] = word[length];
        hash = ExtendWordHash(hash, word[length]);
        ++length;
    }
    if (length == 0) return;
    AddHashedWord(stats, stored, hash);
}

}  // namespace textfilecheck
