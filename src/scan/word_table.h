// The word frequency table: the first WORD_TABLE_CAPACITY distinct words in
// first-seen order with their counts, found through a hashed index of 16-bit
// entries that point at a word's place in the list, so that one compare of
// the text there settles a hit.
#ifndef TEXTFILECHECK_SCAN_WORD_TABLE_H
#define TEXTFILECHECK_SCAN_WORD_TABLE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/bit_helpers.h"
#include "text_statistics.h"

namespace textfilecheck {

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

TEXTFILECHECK_BIT_INLINE bool SameText(const StoredText& left, const StoredText& right) {
    return ((left.first ^ right.first) | (left.second ^ right.second) | (left.last ^ right.last)) == 0;
}

// Entries of the index that the scan counts through. Thirty-two times the
// table's capacity keeps it at most a thirty-second full, so nearly every
// look-up, also of the many words that find the table full, settles on its
// first entry: a smaller index costs more in probes past other words than it
// saves in cache (measured: 16384 entries cost 4% more time on one thread
// than 32768, 65536 no less).
constexpr int WORD_INDEX_BITS = 15;
constexpr std::size_t WORD_INDEX_SIZE = std::size_t{1} << WORD_INDEX_BITS;

// An index of size entries (a power of two at least twice the table's
// capacity, so that a free entry always ends a search), 16 bits each: the
// word's slot in the list in the low SLOT_BITS bits, 0 for a free entry, and
// TAG_BITS bits of the word's hash above them, which let a search past other
// words skip their texts. The index (64 KiB) and the list's texts (24 KiB,
// in first-seen order, so the frequent words sit together) stay in the
// nearest caches.
struct WordIndex {
    std::uint16_t* entries;
    int bits;  // size is 1 << bits
};
constexpr int SLOT_BITS = 10;
constexpr unsigned SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr int TAG_BITS = 16 - SLOT_BITS;
static_assert(WORD_TABLE_CAPACITY <= SLOT_MASK, "slot numbers fit below the tag");

// The words listed so far, in first-seen order, and their counts: the k-th
// word (from 0) in slot k + 1. Slot 0 is what a free entry points to: its
// text is all zeros, which no word's is (it holds at least one character),
// and its count takes additions of 0. So the first entry read needs no test
// of whether it is free.
struct WordList {
    StoredText texts[WORD_TABLE_CAPACITY + 1];
    Count counts[WORD_TABLE_CAPACITY + 1];
    std::size_t size;
};

// Empties index and list.
void ClearWordTable(const WordIndex& index, WordList& list);

// Multiplicative hashing of the three words folded into one: a single
// multiplication, so the entry is known a few cycles after the word ends.
// The zero padding makes equal words hash equally; the top bits of the
// product depend on every bit of the text. The top bits give the position,
// the TAG_BITS below them the tag.
struct IndexProbe {
    std::size_t position;
    unsigned tag;  // in place, above the slot bits
};

TEXTFILECHECK_BIT_INLINE IndexProbe FirstProbe(const StoredText& text, int bits) {
    // first + 8 * second is one address computation (lea); the shift keeps
    // texts whose two halves trade places apart.
    const std::uint64_t folded = (text.first + (text.second << 3)) ^ text.last;
    const std::uint64_t hash = folded * 0x9E3779B97F4A7C15u;
    return IndexProbe{static_cast<std::size_t>(hash >> (64 - bits)),
                      static_cast<unsigned>((hash >> (64 - bits - TAG_BITS)) << SLOT_BITS) & ~SLOT_MASK & 0xFFFFu};
}

// Counts one occurrence of a word while the list may still grow: a listed
// word counts up, a new one is listed while there is room, and once
// WORD_TABLE_CAPACITY words are listed a new word is dropped.
void CountWord(WordIndex index, WordList& list, const StoredText& text);

// The same once the list is fixed (full, or made before the scan): index and
// texts are only read and the counts go to counts.
void CountListedWord(WordIndex index, const StoredText* texts, Count* counts, const StoredText& text);

// The straight paths of the two for the word loops, inline: the first entry
// only. Each returns true when the word needs the whole function above,
// which the caller then calls out of line (nothing has been counted then).
//
// Whether a word is known is as good as random in real text, so the first
// entry is read without a branch on it: the count of the entry's slot goes
// up by 1 when the slot holds the word and by 0 otherwise (a free entry's
// slot 0 holds no word), in place of
//     if (SameText(texts[slot], text)) ++counts[slot]; else ...
// While the list may grow, a word the first entry does not hold goes the
// slow way: it may be new.
TEXTFILECHECK_BIT_INLINE bool CountWordAtFirstEntry(WordIndex index, WordList& list, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const std::size_t slot = index.entries[probe.position] & SLOT_MASK;
    const bool same = SameText(list.texts[slot], text);
    list.counts[slot] += static_cast<Count>(same);
    return !same;
}

// Once the list is fixed, a word the first entry does not hold needs more
// only when that entry is taken by another word: a free entry means an
// unlisted word, which is dropped. So the slow way is taken on
//     !same && entry taken
// which is rare at a thirty-second full, instead of on !same, which is as
// frequent as the words that find the table full. The caller has worked out
// the text's first probe, position, in an index of WORD_INDEX_BITS.
TEXTFILECHECK_BIT_INLINE bool CountListedWordAt(WordIndex index, std::size_t position, const StoredText* texts,
                                                Count* counts, const StoredText& text) {
    const unsigned entry = index.entries[position];
    const std::size_t slot = entry & SLOT_MASK;
    const bool same = SameText(texts[slot], text);
    counts[slot] += static_cast<Count>(same);
    // The entry masked to 0 when its slot holds the word: one test for both.
    return (entry & (static_cast<unsigned>(same) - 1u)) != 0;
}

// Lists text (one stored word) if it is not listed yet and there is room;
// counts nothing. For building a table from lists of words.
void ListWord(const WordIndex& index, WordList& list, const StoredText& text);

// The slot of text in the list, or 0 if it is not listed.
std::size_t FindListedWord(const WordIndex& index, const WordList& list, const StoredText& text);

// Copies list into the record's word table.
void StoreWordList(const WordList& list, TextStatistics& stats);

// Counts one occurrence of word, a zero-terminated text, as the scanner would
// count a word of that stored text; longer words are cut to MAX_WORD_LENGTH
// characters, and an empty word changes nothing.
void AddWord(const WordIndex& index, WordList& list, const char* word);

}  // namespace textfilecheck

#endif
