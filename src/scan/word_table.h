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

// Entries of the index that the scan counts through. Thirty-two times the
// table's capacity keeps it at most a thirty-second full, so nearly every
// look-up, also of the many words that find the table full, settles on its
// first entry: a smaller index costs more in probes past other words than it
// saves in cache (measured: 16384 entries cost 4% more time on one thread
// than 32768, 65536 no less).
constexpr int WORD_INDEX_BITS = 15;
constexpr std::size_t WORD_INDEX_SIZE = std::size_t{1} << WORD_INDEX_BITS;

// An index of size entries (a power of two at least twice the table's
// capacity, so that a free entry always ends a search), 16 bits each: 0 for
// a free entry, else the word's slot in the list times ENTRY_PER_SLOT. The
// index (64 KiB) and the list's texts (32 KiB, in first-seen order, so the
// frequent words sit together) stay in the nearest caches.
//
// The entries are found by multiplicative hashing with key (FirstProbe). A
// list starts with FIRST_KEY; when it fills up, the index is built anew with
// the key that moves the fewest occurrences past their first entries (see
// CountWord), which the list keeps, so that whatever counts through the
// full list hashes with the list's key (CountingSink).
constexpr std::uint64_t FIRST_KEY = 0x9E3779B97F4A7C15u;
struct WordIndex {
    std::uint16_t* entries;
    int bits;                       // size is 1 << bits
    std::uint64_t key = FIRST_KEY;  // the list's key
};

// An entry is its slot times 4, so that the address of the slot's text (32
// bytes) and of its count (8 bytes) are each one scaled index of the entry
// as it is: base + entry * 8 and base + entry * 2.
constexpr unsigned ENTRY_PER_SLOT = 4;
static_assert(WORD_TABLE_CAPACITY * ENTRY_PER_SLOT <= 0xFFFFu, "entries fit in 16 bits");

// A listed word's text as the list keeps it, in 32 bytes, so that one
// entry's row lies in one cache line: the stored text, and whether a word
// whose first entry is this row's entry was listed further on (linear
// probing went past this one to list it). When no word was, a word that
// finds this row at its first entry and is not this row's word is not
// listed, and the search can stop there.
//
// The vector loops (CountBatchAvx2) compare the row as a whole with a word
// whose bytes past its stored text are zeros: the row's bytes there are
// probedPast and zeros, so that the one compare tells both whether the row
// holds the word and whether it was probed past.
struct alignas(32) ListedText {
    std::uint64_t first;
    std::uint64_t second;
    std::uint32_t last;
    std::uint32_t probedPast;  // 1 or 0
    std::uint64_t unused;      // 0
};
static_assert(sizeof(ListedText) == 8 * ENTRY_PER_SLOT, "a text is 8 bytes per step of an entry");
static_assert(offsetof(ListedText, probedPast) == STORED_TEXT_SIZE, "the flag follows the stored text");

TEXTFILECHECK_INLINE const ListedText& TextAt(const ListedText* texts, unsigned entry) {
    return *reinterpret_cast<const ListedText*>(reinterpret_cast<const char*>(texts) + std::size_t{entry} * 8);
}

TEXTFILECHECK_INLINE ListedText& TextAt(ListedText* texts, unsigned entry) {
    return *reinterpret_cast<ListedText*>(reinterpret_cast<char*>(texts) + std::size_t{entry} * 8);
}

TEXTFILECHECK_INLINE Count& CountAt(Count* counts, unsigned entry) {
    static_assert(sizeof(Count) == 2 * ENTRY_PER_SLOT, "a count is 2 bytes per step of an entry");
    return *reinterpret_cast<Count*>(reinterpret_cast<char*>(counts) + std::size_t{entry} * 2);
}

TEXTFILECHECK_INLINE bool SameText(const ListedText& listed, const StoredText& text) {
    return ((listed.first ^ text.first) | (listed.second ^ text.second) | (listed.last ^ text.last)) == 0;
}

inline ListedText ListedForm(const StoredText& text) { return ListedText{text.first, text.second, text.last, 0, 0}; }

inline StoredText StoredForm(const ListedText& listed) { return StoredText{listed.first, listed.second, listed.last}; }

// The words listed so far, in first-seen order, and their counts: the k-th
// word (from 0) in slot k + 1. Slot 0 is what a free entry points to: its
// text is all zeros, which no word's is (it holds at least one character),
// and its count takes additions of 0. So the first entry read needs no test
// of whether it is free.
struct WordList {
    ListedText texts[WORD_TABLE_CAPACITY + 1];
    Count counts[WORD_TABLE_CAPACITY + 1];
    std::size_t size;
    std::uint64_t key;  // the key of the index's entries: FIRST_KEY until the list is full
};

// Empties index and list.
void ClearWordTable(const WordIndex& index, WordList& list);

// Multiplicative hashing of the text's first sixteen bytes folded into one
// word: a single multiplication, so the entry is known a few cycles after
// the word ends. The zero padding makes equal words hash equally; the top
// bits of the product depend on every bit of the two words. Words that
// differ only past their sixteenth character (rare, as few words are that
// long) share a first entry and are told apart by the search past it.
// Key is odd, so that the product keeps every bit of the sum.
TEXTFILECHECK_INLINE std::size_t FirstProbe(std::uint64_t first, std::uint64_t second, std::uint64_t key, int bits) {
    // The plain sum: the counting loop adds the second word to the first
    // straight from memory. Texts whose two halves trade places (sixteen
    // characters or more) share a first entry under every key.
    const std::uint64_t hash = (first + second) * key;
    return static_cast<std::size_t>(hash >> (64 - bits));
}

TEXTFILECHECK_INLINE std::size_t FirstProbe(const StoredText& text, std::uint64_t key, int bits) {
    return FirstProbe(text.first, text.second, key, bits);
}

// Counts one occurrence of a word while the list may still grow: a listed
// word counts up, a new one is listed while there is room, and once
// WORD_TABLE_CAPACITY words are listed a new word is dropped.
void CountWord(WordIndex index, WordList& list, const StoredText& text);

// The same once the list is fixed (full, or made before the scan): index and
// texts are only read and the counts go to counts.
void CountListedWord(WordIndex index, const ListedText* texts, Count* counts, const StoredText& text);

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
TEXTFILECHECK_INLINE bool CountWordAtFirstEntry(WordIndex index, WordList& list, const StoredText& text) {
    // The sink's key, which is the list's while the list grows; once the
    // list is full, a word found here is still counted right, and any other
    // goes the whole way, which hashes with the list's key.
    const unsigned entry = index.entries[FirstProbe(text, index.key, index.bits)];
    const bool same = SameText(TextAt(list.texts, entry), text);
    CountAt(list.counts, entry) += static_cast<Count>(same);
    return !same;
}

// Once the list is fixed, a word the first entry does not hold needs more
// only when another word's listing probed past that entry: a free entry, or
// one whose row was never probed past, means an unlisted word, which is
// dropped. So the slow way is taken on
//     !same && texts[entry].probedPast
// which is rare at a thirty-second full, instead of on !same, which is as
// frequent as the words that find the table full (a free entry's row 0 has
// probedPast 0). CountComparedAtFirstEntry applies the rule to a word
// already compared with the row at its first entry, whichever way (same: 1
// for the row's word, 0 for any other), and returns true when the word
// needs the whole search.
TEXTFILECHECK_INLINE bool CountComparedAtFirstEntry(const ListedText& listed, unsigned entry, Count* counts,
                                                    unsigned same) {
    CountAt(counts, entry) += same;
    // The flag (1 or 0) is above same (1 or 0) only when the row was probed
    // past and does not hold the word: one compare for both.
    return listed.probedPast > same;
}

// The whole straight path: the caller has worked out the text's first
// probe, position, in an index of WORD_INDEX_BITS.
TEXTFILECHECK_INLINE bool CountListedWordAt(WordIndex index, std::size_t position, const ListedText* texts,
                                            Count* counts, const StoredText& text) {
    const unsigned entry = index.entries[position];
    const ListedText& listed = TextAt(texts, entry);
    return CountComparedAtFirstEntry(listed, entry, counts, static_cast<unsigned>(SameText(listed, text)));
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
