// The byte classes as two tables of 16 entries, one indexed by a byte's
// high nibble and one by its low nibble, for the vector classifiers that
// look up sixteen or thirty-two bytes at a time (AVX2's vpshufb, NEON's
// tbl). Each of eight categories is a rectangle of high nibbles times low
// nibbles; a byte belongs to a category when both of its nibbles do, so
// its categories are the AND of its two table entries. Bytes 0x10 to 0x1F
// and 128 to 255 have high nibbles that no category holds: they are "other".
#ifndef TEXTFILECHECK_SCAN_NIBBLE_CLASSES_H
#define TEXTFILECHECK_SCAN_NIBBLE_CLASSES_H

#include <array>
#include <cstdint>

namespace textfilecheck {

struct NibbleRectangle {
    std::uint16_t highNibbles;  // bit h: high nibble h
    std::uint16_t lowNibbles;   // bit l: low nibble l
};

constexpr std::uint16_t Nibbles(int first, int last) {
    std::uint16_t set = 0;
    for (int nibble = first; nibble <= last; ++nibble) set = static_cast<std::uint16_t>(set | (1u << nibble));
    return set;
}

// clang-format off
// Category bit k is rectangle k.
constexpr NibbleRectangle NIBBLE_RECTANGLES[8] = {
    {Nibbles(0, 0) | Nibbles(2, 2), Nibbles(0, 0)},  // 0: NUL 0x00, space 0x20
    {Nibbles(0, 0), Nibbles(9, 13)},                 // 1: tab, newline, vertical tab, form feed, carriage return
    {Nibbles(2, 2), 0x7386},                         // 2: ! " ' ( ) , - .  (low nibbles 1 2 7 8 9 C D E)
    {Nibbles(3, 3), 0x8C00},                         // 3: : ; ?            (low nibbles A B F)
    {Nibbles(5, 5) | Nibbles(7, 7), 0x2800},         // 4: [ ] { }          (low nibbles B D)
    {Nibbles(4, 4) | Nibbles(6, 6), Nibbles(1, 15)}, // 5: A-O, a-o
    {Nibbles(5, 5) | Nibbles(7, 7), Nibbles(0, 10)}, // 6: P-Z, p-z
    {Nibbles(3, 3), Nibbles(0, 9)},                  // 7: 0-9
};
// clang-format on

constexpr std::uint8_t INVISIBLE_CATEGORIES = 0x03;  // whitespace, newline, NUL
constexpr std::uint8_t SEPARATOR_CATEGORIES = 0x1F;  // those and the fifteen counted marks
// A byte in no category is "other"; one outside SEPARATOR_CATEGORIES is a word byte.

constexpr std::array<std::uint8_t, 16> MakeNibbleTable(bool high) {
    std::array<std::uint8_t, 16> table{};
    for (int nibble = 0; nibble < 16; ++nibble)
        for (int category = 0; category < 8; ++category) {
            const std::uint16_t set =
                high ? NIBBLE_RECTANGLES[category].highNibbles : NIBBLE_RECTANGLES[category].lowNibbles;
            if ((set >> nibble) & 1u) table[nibble] = static_cast<std::uint8_t>(table[nibble] | (1u << category));
        }
    return table;
}

constexpr std::array<std::uint8_t, 16> HIGH_NIBBLE_CATEGORIES = MakeNibbleTable(true);
constexpr std::array<std::uint8_t, 16> LOW_NIBBLE_CATEGORIES = MakeNibbleTable(false);

}  // namespace textfilecheck

#endif
