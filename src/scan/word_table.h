// The word frequency table: the first WORD_TABLE_CAPACITY distinct words in
// first-seen order with their counts, found through a hashed index whose
// rows hold a word's stored text and its place in the list, so that one
// compare of a row settles a hit.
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

// One row of the index: a listed word's text and its place in the list.
struct IndexRow {
    std::uint64_t first;  // the text, as in StoredText
    std::uint64_t second;
    std::uint32_t last;
    std::uint32_t slot;
};
static_assert(sizeof(IndexRow) == 24, "a row is three 8-byte words");

TEXTFILECHECK_BIT_INLINE bool RowHolds(const IndexRow& row, const StoredText& text) {
    return ((row.first ^ text.first) | (row.second ^ text.second) | (row.last ^ text.last)) == 0;
}

// Rows of the index that the scan counts through. Sixteen times the table's
// capacity keeps it at most a sixteenth full, so nearly every look-up, also
// of the many words that find the table full, settles on its first row: a
// smaller index costs more in probes past other words than it saves in cache.
constexpr int WORD_INDEX_BITS = 14;
constexpr std::size_t WORD_INDEX_SIZE = std::size_t{1} << WORD_INDEX_BITS;

// An index of size rows (a power of two at least twice the table's
// capacity, so that a free row always ends a search), each with a tag byte:
// 0 for a free row, else TAG_USED and seven bits of the word's hash. The
// tags, one byte a row, stay in the nearest cache; a row is read only when
// its tag is the word's, so most words that are not listed, once the table
// is full the most frequent look-up, never touch the rows. Behind the last
// row one more, all zeros, stands in for a row whose tag does not match: it
// holds no word, and its slot 0 takes an addition of 0.
struct WordIndex {
    IndexRow* rows;      // size + 1
    std::uint8_t* tags;  // size
    int bits;            // size is 1 << bits
};
constexpr std::uint8_t TAG_USED = 0x80;

// The words listed so far, in first-seen order, and their counts.
struct WordList {
    StoredText texts[WORD_TABLE_CAPACITY];
    Count counts[WORD_TABLE_CAPACITY];
    std::size_t size;
};

// Empties index and list.
void ClearWordTable(const WordIndex& index, WordList& list);

// Multiplicative hashing of the three words folded into one: a single
// multiplication, so the row is known a few cycles after the word ends. The
// zero padding makes equal words hash equally; the top bits of the product
// depend on every bit of the text. The top bits give the position, the
// seven below them the tag.
struct IndexProbe {
    std::size_t position;
    std::uint8_t tag;
};

TEXTFILECHECK_BIT_INLINE IndexProbe FirstProbe(const StoredText& text, int bits) {
    const std::uint64_t folded = text.first ^ (text.second * 31u) ^ (static_cast<std::uint64_t>(text.last) << 29);
    const std::uint64_t hash = folded * 0x9E3779B97F4A7C15u;
    return IndexProbe{static_cast<std::size_t>(hash >> (64 - bits)),
                      static_cast<std::uint8_t>(TAG_USED | ((hash >> (57 - bits)) & 0x7F))};
}

// The row to compare a word with: the one at probe.position when its tag is
// the word's, else the empty row behind the last. Chosen by arithmetic, in
// place of
//     found == probe.tag ? rows[position] : rows[size]
// so that no branch waits on the tag.
TEXTFILECHECK_BIT_INLINE const IndexRow& CandidateRow(const WordIndex& index, const IndexProbe& probe,
                                                      std::uint8_t found) {
    const std::size_t empty = std::size_t{1} << index.bits;
    const std::size_t differs = 0 - static_cast<std::size_t>(found != probe.tag);
    return index.rows[probe.position ^ ((probe.position ^ empty) & differs)];
}

// The slow ways of the two counting functions below, out of line. The text
// comes in its three parts, which travel in registers.
void CountPastFirstRow(WordIndex index, WordList& list, std::uint64_t first, std::uint64_t second, std::uint32_t last,
                       IndexProbe probe);
void CountPastFirstRowFixed(WordIndex index, Count* counts, std::uint64_t first, std::uint64_t second,
                            std::uint32_t last, IndexProbe probe);

// Counts one occurrence of a word while the list may still grow: a listed
// word counts up, a new one is listed while there is room, and once
// WORD_TABLE_CAPACITY words are listed a new word is dropped.
//
// Whether a word is known is as good as random in real text, so the first
// row is read without a branch on it: the count of the row's slot goes up by
// 1 when the row holds the word and by 0 otherwise, in place of
//     if (RowHolds(row, text)) ++list.counts[row.slot]; else ...
// Only a word the first row does not hold leaves the straight path.
TEXTFILECHECK_BIT_INLINE void CountWord(WordIndex index, WordList& list, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const IndexRow& row = CandidateRow(index, probe, index.tags[probe.position]);
    const bool same = RowHolds(row, text);
    list.counts[row.slot] += static_cast<Count>(same);
    if (!same) CountPastFirstRow(index, list, text.first, text.second, text.last, probe);
}

// The same once the list is fixed (full, or made before the scan): the index
// is only read and the counts go to counts. A word the first row does not
// hold needs more only when that row is taken by another word: a free row
// means an unlisted word, which is dropped. So the one branch is on
//     !same && row taken
// which is rare at a sixteenth full, instead of on !same, which is as
// frequent as the words that find the table full.
TEXTFILECHECK_BIT_INLINE void CountListedWord(WordIndex index, Count* counts, const StoredText& text) {
    const IndexProbe probe = FirstProbe(text, index.bits);
    const std::uint8_t found = index.tags[probe.position];
    const IndexRow& row = CandidateRow(index, probe, found);
    const bool same = RowHolds(row, text);
    counts[row.slot] += static_cast<Count>(same);
    // The tag masked to 0 when the row holds the word: one test for both.
    if ((found & (static_cast<unsigned>(same) - 1u)) != 0)
        CountPastFirstRowFixed(index, counts, text.first, text.second, text.last, probe);
}

// Lists text (one stored word) if it is not listed yet and there is room;
// counts nothing. For building a table from lists of words.
void ListWord(const WordIndex& index, WordList& list, const StoredText& text);

// The place of text in the list, or WORD_TABLE_CAPACITY if it is not listed.
std::size_t FindListedWord(const WordIndex& index, const StoredText& text);

// Copies list into the record's word table.
void StoreWordList(const WordList& list, TextStatistics& stats);

// Counts one occurrence of word, a zero-terminated text, as the scanner would
// count a word of that stored text; longer words are cut to MAX_WORD_LENGTH
// characters, and an empty word changes nothing.
void AddWord(const WordIndex& index, WordList& list, const char* word);

}  // namespace textfilecheck

#endif
