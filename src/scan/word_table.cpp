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

// Multiplicative hashing of the three words folded into one: a single
// multiplication, so the slot is known a few cycles after the word ends. The
// zero padding makes equal words hash equally. The top bits of the product
// depend on every bit of the text; they give the slot and the tag.
std::uint64_t HashText(const StoredText& words) {
    const std::uint64_t folded = words.first ^ (words.second * 31u) ^ (static_cast<std::uint64_t>(words.last) << 29);
    return folded * 0x9E3779B97F4A7C15u;
}

constexpr int INDEX_BITS = 14;
static_assert(WORD_INDEX_SIZE == 1 << INDEX_BITS, "the index takes INDEX_BITS bits of the hash");

std::size_t IndexPosition(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - INDEX_BITS)); }

// The tag: the TAG_BITS bits of the hash below those of the position.
std::uint16_t IndexTag(std::uint64_t hash) {
    const auto bits = static_cast<std::uint16_t>((hash >> (64 - INDEX_BITS - TAG_BITS)) & ((1u << TAG_BITS) - 1));
    return static_cast<std::uint16_t>(bits << SLOT_BITS);
}

bool SameText(const StoredText& left, const StoredText& right) {
    return ((left.first ^ right.first) | (left.second ^ right.second) | (left.last ^ right.last)) == 0;
}

// Takes the next free table entry for a new word, whose index slot at
// position is free.
void StoreNewWord(WordIndex& index, TextStatistics& stats, const StoredText& words, std::size_t position,
                  std::uint16_t tag) {
    WordEntry& entry = stats.words[stats.uniqueWords];
    std::memcpy(entry.text, &words.first, sizeof words.first);
    std::memcpy(entry.text + 8, &words.second, sizeof words.second);
    std::memcpy(entry.text + 16, &words.last, sizeof words.last);
    entry.count = 1;
    ++stats.uniqueWords;
    index.slots[position] = static_cast<std::uint16_t>(tag | stats.uniqueWords);
}

}  // namespace

void ClearWordIndex(WordIndex& index) { std::memset(index.slots, 0, sizeof index.slots); }

void AddStoredWord(WordIndex& index, TextStatistics& stats, const StoredText& words) {
    const std::uint64_t hash = HashText(words);
    const std::uint16_t tag = IndexTag(hash);
    std::size_t position = IndexPosition(hash);

    // The index is at most a sixteenth full, so for most words the first slot
    // probed is free or holds the word itself. Whether a word is known is as
    // good as random in real text, so that first probe is decided without a
    // branch on it: a free slot adds 0 to the count of entry 0, the word
    // itself adds 1 to its own. Only a slot taken by another word, or a new
    // word while there is room, leads off the straight path.
    std::uint16_t found = index.slots[position];
    const std::size_t slot = found & SLOT_MASK;
    WordEntry& candidate = stats.words[slot - static_cast<std::size_t>(slot != 0)];
    const bool same = (slot != 0) & ((found & ~SLOT_MASK) == tag) & SameText(LoadStoredText(candidate.text), words);
    candidate.count += static_cast<Count>(same);
    // One branch, taken rarely, decides whether the word needs more: a free
    // slot while the table has room (a new word), or a slot of another word.
    // Testing "free" on its own would be a branch as unpredictable as the
    // text itself.
    const unsigned room = static_cast<unsigned>(stats.uniqueWords < WORD_TABLE_CAPACITY);
    const unsigned free = static_cast<unsigned>(found == 0);
    const unsigned more = (free & room) | ((free | static_cast<unsigned>(same)) ^ 1u);
    if (more == 0) return;
    if (free != 0) {
        StoreNewWord(index, stats, words, position, tag);
        return;
    }

    // Linear probing past other words. The index is never more than half
    // full, so a free slot always ends the search, also once the table is full.
    for (;;) {
        position = (position + 1) & (WORD_INDEX_SIZE - 1);
        found = index.slots[position];
        if (found == 0) break;
        if ((found & ~SLOT_MASK) == tag) {
            WordEntry& entry = stats.words[(found & SLOT_MASK) - 1];
            if (SameText(LoadStoredText(entry.text), words)) {
                ++entry.count;
                return;
            }
        }
    }
    if (room != 0) StoreNewWord(index, stats, words, position, tag);
}

void AddWord(WordIndex& index, TextStatistics& stats, const char* word) {
    char stored[STORED_TEXT_SIZE] = {};
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(MAX_WORD_LENGTH) && word[length] != '\0') {
        stored[length] = word[length];
        ++length;
    }
    if (length == 0) return;
    AddStoredWord(index, stats, LoadStoredText(stored));
}

}  // namespace textfilecheck
