#include "report/decimal_text.h"

#include <charconv>

namespace textfilecheck {

// std::to_chars in fixed notation with a precision rounds the exact value
// correctly, and it neither reads the locale nor allocates.
DecimalText FormatDecimal(double value, int decimals) {
    DecimalText decimal;
    const std::to_chars_result result =
        std::to_chars(decimal.text, decimal.text + DECIMAL_TEXT_SIZE - 1, value, std::chars_format::fixed, decimals);
    // The buffer holds every finite double, so the conversion cannot run
    // out of room; an empty text would only hide an impossible failure.
    *(result.ec == std::errc{} ? result.ptr : decimal.text) = '\0';
    return decimal;
}

}  // namespace textfilecheck
