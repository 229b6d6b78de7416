// The report's fractional figures: rounded exactly as the C library's printf
// rounds in the C locale, on ties and near-ties, on every target.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "report/decimal_text.h"

namespace textfilecheck {
namespace {

std::string Printf(double value, int decimals) {
    char text[DECIMAL_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The texts a C-locale printf gives on Linux (glibc): the exact binary value
// rounded to the nearest, ties to even. They are written out here so that a
// target whose own printf rounds otherwise is noticed too.
TEST(FormatDecimal, TiesAndNearTiesRoundAsTheCLocalePrintf) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {1.125, 2, "1.12"},            // an exact tie: to the even digit
        {1.375, 2, "1.38"},            // an exact tie: to the even digit, upwards
        {0.125, 2, "0.12"},            // half away from zero would give 0.13
        {14.375, 2, "14.38"},          // 23 upper-case letters of 160
        {14.374999999999998, 2, "14.37"},  // the same computed as 23 / 160 * 100
        {2.675, 2, "2.67"},            // 2.67499999999999982236431605997495353221893310546875
        {1.005, 2, "1.00"},            // 1.00499999999999989341858963598497211933135986328125
        {0.005, 2, "0.01"},            // 0.005000000000000000104083408558608425664715468883514404296875
        {0.015, 2, "0.01"},            // 0.01499999999999999944488848768742172978818416595458984375
        {0.025, 2, "0.03"},            // 0.025000000000000001387778780781445675529539585113525390625
        {0.0625, 3, "0.062"},          // an exact tie at three decimals: 1 vowel, 16 consonants
        {0.0005, 3, "0.001"},          // 0.0005000000000000000104083408558608425664715468883514404296875
        {2.0005, 3, "2.001"},          // 2.000500000000000166977542903623543679714202880859375
        {1.0 / 3.0, 3, "0.333"},
        {2.0 / 3.0, 2, "0.67"},
        {99.995, 2, "100.00"},         // 99.9950000000000045474735088646411895751953125: carries
        {99.99499999999999, 2, "99.99"},   // 99.99499999999999033661879366263747215270996093750
        {100.0, 2, "100.00"},
        {0.0, 2, "0.00"},
        {-0.0, 2, "-0.00"},
        {-0.001, 2, "-0.00"},
        {-0.005, 2, "-0.01"},
        {-1.125, 2, "-1.12"},
        {1e15 + 0.125, 2, "1000000000000000.12"},   // an exact tie where the step is 1/8
        {1e15 + 0.375, 2, "1000000000000000.38"},
        {999999999999999.9, 2, "999999999999999.88"},
        {4503599627370495.5, 2, "4503599627370495.50"},  // 2^52 - 0.5: the last half-step
        {9007199254740993.0, 2, "9007199254740992.00"},  // 2^53 + 1 rounds to 2^53 on reading
        {9.2233720368547758e18, 2, "9223372036854775808.00"},
        {62.79, 2, "62.79"},
        {89.997, 2, "90.00"},
        {89.994999999999, 2, "89.99"},
        {5e-324, 3, "0.000"},
        {7.0, 0, "7"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {DBL_MAX, 2, nullptr},         // 309 digits: compared with printf below
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string formatted = FormatDecimal(c.value, c.decimals).text;
        if (c.text != nullptr) {
            EXPECT_EQ(formatted, c.text) << "%." << c.decimals << "f of " << c.value;
        }
        EXPECT_EQ(formatted, Printf(c.value, c.decimals)) << "the target's printf, %." << c.decimals << "f";
        EXPECT_EQ(FormatDecimalByDigits(c.value, c.decimals).text, formatted)
            << "by digits, %." << c.decimals << "f of " << c.value;
    }
}

// Every figure the report can show for small counts, and a sweep of values
// close to each tie, against the target's own printf in the C locale.
TEST(FormatDecimal, EqualsPrintfOnEveryQuotientOfSmallCounts) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (int whole = 1; whole <= 400; ++whole) {
        for (int part = 0; part <= whole; ++part) {
            const double percentage = (static_cast<double>(part) * 100.0) / static_cast<double>(whole);
            const double ratio = static_cast<double>(part) / static_cast<double>(whole);
            ASSERT_EQ(FormatDecimal(percentage, 2).text, Printf(percentage, 2)) << part << " of " << whole;
            ASSERT_EQ(FormatDecimal(ratio, 3).text, Printf(ratio, 3)) << part << " of " << whole;
        }
    }
    // k + 1/2 steps of the last decimal and their neighbours one and two
    // units in the last place away, for two and three decimals.
    for (int decimals = 2; decimals <= 3; ++decimals) {
        const double step = decimals == 2 ? 0.01 : 0.001;
        for (int k = 0; k < 100000; ++k) {
            double value = (k + 0.5) * step;
            for (int i = 0; i < 2; ++i) value = std::nextafter(value, 0.0);
            for (int i = 0; i < 5; ++i, value = std::nextafter(value, 1e9)) {
                ASSERT_EQ(FormatDecimal(value, decimals).text, Printf(value, decimals)) << value;
            }
        }
    }
}

// The digits worked out by hand, which the WebAssembly build prints with,
// against the standard library's std::to_chars on the same doubles.
std::string ToChars(double value, int decimals) {
    char text[DECIMAL_TEXT_SIZE];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
    *result.ptr = '\0';
    return text;
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FormatDecimalByDigits, EqualsToCharsOnEveryKindOfDouble) {
    using limits = std::numeric_limits<double>;
    const double special[] = {
        0.0, -0.0, limits::denorm_min(), limits::min(), limits::max(), -limits::max(), limits::infinity(),
        -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(), 0.5, 1.5, 2.5, 0.0005, 0.00049999999999999999,
        // Around the shift of 63 and 64 bits, where the rounding is decided
        // by the shifted-out bits or the value is below half a unit.
        FromBits(0x3C00000000000000), FromBits(0x3BF0000000000000), FromBits(0x3BFFFFFFFFFFFFFF),
        // Whole numbers where the scaled value crosses a limb.
        4294967296.0, 4294967295.0, 18446744073709551616.0, 1e22, 1e23, 123456789012345678901234567890.0};
    for (const double value : special)
        for (int decimals = 0; decimals <= 3; ++decimals)
            EXPECT_EQ(FormatDecimalByDigits(value, decimals).text, ToChars(value, decimals))
                << "%." << decimals << "f of the bits of " << value;

    // Random bit patterns cover every exponent, subnormals included; random
    // quotients of counts are the values the report really prints.
    std::mt19937_64 random(25);
    for (int round = 0; round < 200000; ++round) {
        const double value = FromBits(random());
        const int decimals = round % 4;
        ASSERT_EQ(FormatDecimalByDigits(value, decimals).text, ToChars(value, decimals)) << value;
    }
    for (int round = 0; round < 200000; ++round) {
        const double whole = static_cast<double>(1 + random() % 2000000000);
        const double part = static_cast<double>(random() % 2000000000);
        const double value = round % 2 == 0 ? part * 100.0 / whole : part / whole;
        ASSERT_EQ(FormatDecimalByDigits(value, 2).text, ToChars(value, 2)) << value;
        ASSERT_EQ(FormatDecimalByDigits(value, 3).text, ToChars(value, 3)) << value;
    }
}

TEST(FormatDecimalByDigits, EqualsToCharsNearEveryTieOfTwoAndThreeDecimals) {
    for (int decimals = 2; decimals <= 3; ++decimals) {
        const double step = decimals == 2 ? 0.01 : 0.001;
        for (int k = 0; k < 100000; ++k) {
            double value = (k + 0.5) * step;
            for (int i = 0; i < 2; ++i) value = std::nextafter(value, 0.0);
            for (int i = 0; i < 5; ++i, value = std::nextafter(value, 1e9))
                ASSERT_EQ(FormatDecimalByDigits(value, decimals).text, ToChars(value, decimals)) << value;
        }
    }
}

}  // namespace
}  // namespace textfilecheck
