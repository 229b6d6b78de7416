#include "report/decimal_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace textfilecheck {

namespace {

// The decimal digits of a whole number held as 32-bit limbs, least
// significant first, written at the end of digits and taken off the number
// as they go: nine at a time, by dividing the limbs by 10^9.
char* WriteWholeNumber(std::uint32_t* limbs, std::size_t used, char* end) {
    while (used > 0 && limbs[used - 1] == 0) --used;
    do {
        std::uint64_t remainder = 0;
        for (std::size_t i = used; i-- > 0;) {
            const std::uint64_t part = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(part / 1000000000u);
            remainder = part % 1000000000u;
        }
        while (used > 0 && limbs[used - 1] == 0) --used;
        // Nine digits of this chunk, or fewer for the leading one.
        for (int k = 0; k < 9 && (used > 0 || remainder > 0 || k == 0); ++k) {
            *--end = static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    } while (used > 0);
    return end;
}

// Room for the limbs of m * 10^3 * 2^971, the largest finite double scaled
// by the most decimals: 63 + 971 bits.
constexpr std::size_t LIMBS = 34;

}  // namespace

// A double is m * 2^e with a whole m below 2^53. Scaled by 10^decimals the
// value is N * 2^e with N = m * 10^decimals below 2^63. For e >= 0 it is a
// whole number, written exactly; for e < 0 the shifted-out bits of N decide
// the rounding, against half of 2^-e, a tie going to the even last digit.
DecimalText FormatDecimalByDigits(double value, int decimals) {
    DecimalText decimal;
    char* out = decimal.text;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits >> 63) *out++ = '-';
    const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponentField == 0x7FF) {
        std::memcpy(out, fraction == 0 ? "inf" : "nan", 4);
        return decimal;
    }
    const std::uint64_t mantissa = exponentField == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (exponentField == 0 ? 1 : exponentField) - 1075;
    std::uint64_t scaled = mantissa;
    for (int k = 0; k < decimals; ++k) scaled *= 10;

    std::uint32_t limbs[LIMBS] = {};
    if (exponent >= 0) {
        // scaled << exponent, spread over the limbs.
        const int wordShift = exponent / 32;
        const int bitShift = exponent % 32;
        const std::uint64_t low = scaled << bitShift;
        const std::uint64_t high = bitShift == 0 ? 0 : scaled >> (64 - bitShift);
        limbs[wordShift] = static_cast<std::uint32_t>(low);
        limbs[wordShift + 1] = static_cast<std::uint32_t>(low >> 32);
        limbs[wordShift + 2] = static_cast<std::uint32_t>(high);
    } else {
        const int shift = -exponent;
        std::uint64_t whole = 0;
        if (shift < 64) {
            whole = scaled >> shift;
            const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
        }
        // From a shift of 64 on, N < 2^63 <= half: the value rounds to 0.
        limbs[0] = static_cast<std::uint32_t>(whole);
        limbs[1] = static_cast<std::uint32_t>(whole >> 32);
    }

    char digits[DECIMAL_TEXT_SIZE];
    char* const digitsEnd = digits + sizeof digits;
    char* first = WriteWholeNumber(limbs, LIMBS, digitsEnd);
    // At least one digit before the point.
    while (digitsEnd - first < decimals + 1) *--first = '0';
    const std::size_t wholeDigits = static_cast<std::size_t>(digitsEnd - first) - static_cast<std::size_t>(decimals);
    std::memcpy(out, first, wholeDigits);
    out += wholeDigits;
    if (decimals > 0) {
        *out++ = '.';
        std::memcpy(out, first + wholeDigits, static_cast<std::size_t>(decimals));
        out += decimals;
    }
    *out = '\0';
    return decimal;
}

// std::to_chars in fixed notation with a precision rounds the exact value
// correctly, and it neither reads the locale nor allocates. A standard
// library without it for doubles (the libc++ of emscripten 3.1.6) has the
// digits worked out above, which the native tests hold equal to it.
DecimalText FormatDecimal(double value, int decimals) {
#if defined(__cpp_lib_to_chars)
    DecimalText decimal;
    const std::to_chars_result result =
        std::to_chars(decimal.text, decimal.text + DECIMAL_TEXT_SIZE - 1, value, std::chars_format::fixed, decimals);
    // The buffer holds every finite double, so the conversion cannot run
    // out of room; an empty text would only hide an impossible failure.
    *(result.ec == std::errc{} ? result.ptr : decimal.text) = '\0';
    return decimal;
#else
    return FormatDecimalByDigits(value, decimals);
#endif
}

}  // namespace textfilecheck
