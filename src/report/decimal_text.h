// The report's fractional numbers as text, independent of the host's locale.
#ifndef TEXTFILECHECK_REPORT_DECIMAL_TEXT_H
#define TEXTFILECHECK_REPORT_DECIMAL_TEXT_H

#include <cstddef>

namespace textfilecheck {

// Room for any finite double in fixed notation with up to three decimals:
// a sign, 309 integer digits, the point, the decimals and the zero byte.
constexpr std::size_t DECIMAL_TEXT_SIZE = 320;

struct DecimalText {
    char text[DECIMAL_TEXT_SIZE];
};

// The value with decimals (0 to 3) digits after a '.', exactly as "%.2f" or
// "%.3f" prints it in the C locale: the exact binary value rounded to the
// nearest, a tie to even. The C library's printf would take the decimal
// point from the locale the host has set (a ',' in de_DE); this never reads
// the locale, so the report's layout stays fixed.
DecimalText FormatDecimal(double value, int decimals);

// The same text worked out digit by digit from the double's bits, for a
// standard library whose std::to_chars takes no double (FormatDecimal uses
// it there). Infinities and NaNs read "inf" and "nan", after a '-' when the
// sign bit is set.
DecimalText FormatDecimalByDigits(double value, int decimals);

// Room for a 64-bit count in decimal: a sign, 19 digits and the zero byte.
constexpr std::size_t COUNT_TEXT_SIZE = 21;

struct CountText {
    char text[COUNT_TEXT_SIZE];
};

// The value in decimal digits, with a '-' when negative, as "%lld" prints
// it. Written out here rather than with std::to_chars, whose integer form
// in libstdc++ has a digit table that the shared library would export.
inline CountText FormatCount(long long value) {
    char digits[COUNT_TEXT_SIZE];
    int size = 0;
    // Negated digit by digit, so that the most negative value works too.
    long long rest = value;
    do {
        const long long digit = rest % 10;
        digits[size++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        rest /= 10;
    } while (rest != 0);
    CountText count;
    int at = 0;
    if (value < 0) count.text[at++] = '-';
    while (size > 0) count.text[at++] = digits[--size];
    count.text[at] = '\0';
    return count;
}

}  // namespace textfilecheck

#endif
