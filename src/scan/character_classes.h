// Byte classification for the scanner: one locale-independent table of 256
// entries indexed by the unsigned byte value, built at compile time. Bytes
// 128 to 255 are "other" whatever locale the host process has set, and no
// <cctype> function is ever called with a negative value.
#ifndef TEXTFILECHECK_SCAN_CHARACTER_CLASSES_H
#define TEXTFILECHECK_SCAN_CHARACTER_CLASSES_H

#include <array>
#include <cstdint>

#include "scan/counted_marks.h"

namespace textfilecheck {

// The classes that make up words come last, so that one comparison tells a
// word byte from a separator.
enum class ByteClass : std::uint8_t {
    EndOfPiece,   // NUL: nothing behind it in the piece is examined
    Newline,      // 10
    Whitespace,   // tab, vertical tab, form feed, carriage return, space
    Apostrophe,   // the one punctuation mark that also counts contractions
    Punctuation,  // the other fourteen counted marks: . , ; : ? ! " - ( ) [ ] { }
    Letter,       // A-Z, a-z
    Digit,        // 0-9
    Other,        // every remaining byte: skipped inside a word, starts one outside
};

// Letters, digits and "other" bytes: a run of them is one word.
constexpr bool IsWordClass(ByteClass byteClass) { return byteClass >= ByteClass::Letter; }

constexpr bool IsAsciiUpper(unsigned char byte) { return byte >= 'A' && byte <= 'Z'; }
constexpr bool IsAsciiLower(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }
constexpr bool IsAsciiLetter(unsigned char byte) { return IsAsciiUpper(byte) || IsAsciiLower(byte); }
constexpr bool IsAsciiDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
// The C locale's isspace: tab, line feed, vertical tab, form feed, carriage return, space.
constexpr bool IsAsciiSpace(unsigned char byte) { return byte == ' ' || (byte >= 9 && byte <= 13); }
constexpr unsigned char ToAsciiLower(unsigned char byte) {
    return IsAsciiUpper(byte) ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// 1 when the byte, lower-cased, is a, e, i, o or u; y is no vowel.
constexpr int IsVowel(unsigned char byte) {
    const unsigned char lower = ToAsciiLower(byte);
    return lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u';
}

// 1 when the byte is a letter that IsVowel rejects.
constexpr int IsConsonant(unsigned char byte) { return IsAsciiLetter(byte) && !IsVowel(byte); }

// The classes are tested in a fixed order; the first test that holds decides.
constexpr ByteClass ClassifyByte(unsigned char byte) {
    if (byte == 0) return ByteClass::EndOfPiece;
    if (byte == '\n') return ByteClass::Newline;
    if (IsAsciiSpace(byte)) return ByteClass::Whitespace;
    if (IsAsciiLetter(byte)) return ByteClass::Letter;
    if (IsAsciiDigit(byte)) return ByteClass::Digit;
    if (byte == '\'') return ByteClass::Apostrophe;
    if (IsCountedMark(byte)) return ByteClass::Punctuation;
    return ByteClass::Other;
}

constexpr bool IsVisibleClass(ByteClass byteClass) {
    return byteClass != ByteClass::EndOfPiece && byteClass != ByteClass::Newline && byteClass != ByteClass::Whitespace;
}

constexpr std::array<ByteClass, 256> MakeByteClassTable() {
    std::array<ByteClass, 256> table{};
    for (int value = 0; value < 256; ++value) table[value] = ClassifyByte(static_cast<unsigned char>(value));
    return table;
}

// What a byte contributes to the stored word: letters lower-cased, digits as
// read, and 0 for every other byte, which stores nothing.
constexpr std::array<char, 256> MakeStoredFormTable() {
    std::array<char, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        if (IsAsciiLetter(byte) || IsAsciiDigit(byte)) table[value] = static_cast<char>(ToAsciiLower(byte));
    }
    return table;
}

constexpr std::array<ByteClass, 256> BYTE_CLASSES = MakeByteClassTable();
constexpr std::array<char, 256> STORED_FORM = MakeStoredFormTable();

}  // namespace textfilecheck

#endif
