// The stored text of a plain word (letters and digits only), cut from the
// block in three machine words instead of byte by byte.
#ifndef TEXTFILECHECK_SCAN_STORED_TEXT_H
#define TEXTFILECHECK_SCAN_STORED_TEXT_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/bit_helpers.h"
#include "scan/block_classifier.h"
#include "scan/piece_reader.h"
#include "scan/word_table.h"

namespace textfilecheck {

// For each stored length, which bits of the three words loaded from a word
// stay: one byte of ones per stored character, in memory order.
struct KeepMask {
    std::uint64_t first;
    std::uint64_t second;
    std::uint64_t last;
};

constexpr std::uint64_t KeepBytes(int bytes) {
    return bytes <= 0 ? 0 : bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// The lengths of the plain words whose texts are cut by a mask chosen by
// length: every run that a 64-byte group holds whole, and so every run that
// a window of end bits measures.
constexpr std::size_t CUT_LENGTHS = GROUP_BYTES;
static_assert(BITS_FROM_WIDTH <= CUT_LENGTHS, "a run the window measures is cut by mask");

// One row for every length below CUT_LENGTHS, the lengths past
// MAX_WORD_LENGTH keeping MAX_WORD_LENGTH bytes: the word loop then indexes
// the table by the length as it is, without a minimum.
constexpr std::array<KeepMask, CUT_LENGTHS> MakeKeepMasks() {
    std::array<KeepMask, CUT_LENGTHS> masks{};
    for (int length = 0; length < static_cast<int>(CUT_LENGTHS); ++length) {
        const int kept = std::min(length, MAX_WORD_LENGTH);
        masks[length] = KeepMask{KeepBytes(kept), KeepBytes(kept - 8), KeepBytes(kept - 16)};
    }
    return masks;
}

inline constexpr auto KEEP_MASKS = MakeKeepMasks();

TEXTFILECHECK_INLINE std::uint64_t Load64(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A word of letters and digits only, length (below CUT_LENGTHS) bytes
// at word: its stored text is its first MAX_WORD_LENGTH bytes with bit 0x20
// set, which lower-cases the letters and leaves the digits as they are. It
// is loaded in three 8-byte words (the block's slack lets us read past it)
// and cut with a mask chosen by length, instead of being copied byte by
// byte.
TEXTFILECHECK_INLINE StoredText PlainWordText(const unsigned char* word, std::size_t length) {
    constexpr std::uint64_t LOWER_CASE_BITS = 0x2020202020202020u;
    static_assert(BLOCK_SLACK >= 24, "three words may be loaded from the last byte of a block");
    const KeepMask& keep = KEEP_MASKS[length];
    return StoredText{(Load64(word) | LOWER_CASE_BITS) & keep.first, (Load64(word + 8) | LOWER_CASE_BITS) & keep.second,
                      static_cast<std::uint32_t>((Load64(word + 16) | LOWER_CASE_BITS) & keep.last)};
}

}  // namespace textfilecheck

#endif
