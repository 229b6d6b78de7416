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

}  // namespace textfilecheck

#endif
