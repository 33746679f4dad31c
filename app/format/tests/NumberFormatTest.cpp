// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace quorvix {
namespace {

// Pins down the exact text that the number formatters produce and the exact set of strings the
// parser accepts. Most tests walk a table of literal inputs and expected results, and the pattern
// tables share one checking helper. Two tests also join both directions, writing a value as text
// and parsing it back to the same value. The tests share no data, but the last one swaps the
// process-wide locale and has to put it back.
struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. Every row
// fails at the same source line, so the streamed value and pattern are what identify the row.
void expectPatterns(const std::vector<PatternCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(formatPattern(c.value, c.pattern), c.expected)
            << "value " << c.value << " with pattern " << c.pattern;
    }
}

// Rounding comes before optional zeros are dropped: 2.999 under "##0.0#" becomes 3.00 and then
// loses its last zero, giving "3.0". A carry may lengthen the whole part, as when 99.995 becomes
// "100.00" or 9.5 becomes "10".
TEST(FormatPattern, FixedPatternsShowDigitsAndRoundHalvesAwayFromZero) {
    expectPatterns({
        // "#" leaves out leading zeros, the whole part is never cut.
        {7, "##0", "7"},
        {1234, "##0", "1234"},
        {255, "##0", "255"},
        {0, "##0", "0"},
        {0.3, "##0", "0"},
        {0.5, "##0", "1"},
        {1.5, "##0", "2"},
        {2.5, "##0", "3"},
        {-2.5, "##0", "-3"},
        {17.5, "###0", "18"},
        {99999, "####0", "99999"},
        {123456.7, "####0", "123457"},
        {-42, "####0", "-42"},
        {-2147483648.0, "####0", "-2147483648"},
        {12345678, "#######0", "12345678"},
        {1e20, "####0", "100000000000000000000"},
        {9.5, "0", "10"},
        // Required decimals are padded, optional ones dropped when zero.
        {3.14159, "#0.000", "3.142"},
        {10, "#0.000", "10.000"},
        {83.3333, "#0.00", "83.33"},
        {5, "#0.00", "5.00"},
        {0.02, "#0.00", "0.02"},
        {120, "#0.00", "120.00"},
        {99.995, "#0.00", "100.00"},
        {2.5, "##0.0#", "2.5"},
        {2.456, "##0.0#", "2.46"},
        {100, "##0.0#", "100.0"},
        {2.999, "##0.0#", "3.0"},
        {5, "#0.0##", "5.0"},
        {12.3456, "#0.0##", "12.346"},
        {0.5, "0.0###", "0.5"},
        {0.123456, "0.0###", "0.1235"},
        {0.25, "0.0", "0.3"},
        {7.5, "0.0000", "7.5000"},
        {0.00005, "0.0000", "0.0001"},
        {400.5, "###0.0", "400.5"},
        {912, "###0.0", "912.0"},
        {9999.95, "###0.0", "10000.0"},
        {12.3456, "##0.00", "12.35"},
        // Zoom texts.
        {100 / 1.2, "###0.00", "83.33"},
        {144 * 1.2, "###0.00", "172.80"},
        {69 / 1.2, "###0.00", "57.50"},
        {2 / 1.2, "###0.00", "1.67"},
    });
}

// The sign follows the rounded digits, not the input: -0.4 rounds to 0 and loses its minus, while
// -0.005 is a half that rounds away from zero to -0.01 and keeps it. In the exponent pattern -1e-9
// still has a nonzero mantissa, so its minus stays.
TEST(FormatPattern, NegativeValueThatRoundsToZeroHasNoMinusSign) {
    expectPatterns({
        {-0.001, "#0.00", "0.00"},
        {-0.4, "##0", "0"},
        {-0.00004, "0.0000", "0.0000"},
        {-0.0, "##0", "0"},
        {-0.005, "#0.00", "-0.01"},
        {-1e-9, "0.0###E+###", "-1.0E-9"},
    });
}

// The double for 2.675 is about 2.67499999999999982, which is 2.67500000000000 at 15 digits and so
// rounds up to 2.68. The widened float is about 2.67499995231628, still below the half at 15
// digits, and gives 2.67.
TEST(FormatPattern, RoundsTheDecimalValueAsTyped) {
    // Doubles holding 2.675 and 1.005 lie just below the half in binary; the
    // patterns round the 15-digit decimal the program shows for them.
    expectPatterns({
        {2.675, "#0.00", "2.68"},
        {1.005, "#0.00", "1.01"},
        {-2.675, "#0.00", "-2.68"},
        {0.125, "#0.00", "0.13"},
        {1.0005, "0.0##", "1.001"},
        // A float is widened first: its binary value counts.
        {static_cast<double>(2.675f), "#0.00", "2.67"},
    });
}

// A mantissa that rounds up to the next power of ten must be renormalised: 999996 is 9.99996E+5,
// which rounds to 10.0000 and is written "1.0E+6". With "#####" the value is scaled to five digits
// and trailing zeros then move into the exponent: 120000 is 12000E+1, then "12E+4". Zero has no
// leading digit to scale by and takes exponent 0.
TEST(FormatPattern, ExponentPatterns) {
    expectPatterns({
        // One-digit mantissa with optional decimals.
        {123456, "0.0###E+###", "1.2346E+5"},
        {100000, "0.0###E+###", "1.0E+5"},
        {250000, "0.0###E+###", "2.5E+5"},
        {999996, "0.0###E+###", "1.0E+6"},
        {0.05, "0.0###E+###", "5.0E-2"},
        {-1.5e-10, "0.0###E+###", "-1.5E-10"},
        {0, "0.0###E+###", "0.0E+0"},
        {0.5, "0.0E+###", "5.0E-1"},
        {123456, "0.0E+###", "1.2E+5"},
        {0.0996, "0.0E+###", "1.0E-1"},
        // Whole-number mantissa of up to five digits, trailing zeros into the exponent.
        {123456, "#####E+#", "12346E+1"},
        {100000, "#####E+#", "1E+5"},
        {120000, "#####E+#", "12E+4"},
        {99999.6, "#####E+#", "1E+5"},
        {2147483647, "#####E+#", "21475E+5"},
        {-123456, "#####E+#", "-12346E+1"},
        {7, "#####E+#", "7E+0"},
        {0, "#####E+#", "0E+0"},
        {0.00012345, "#####E+###", "12345E-8"},
        {0.75, "#####E+###", "75E-2"},
        {-0.25, "#####E+###", "-25E-2"},
        {3.4028234663852886e38, "#####E+###", "34028E+34"},
        // Zeros after "E" pad the exponent; "E-" shows only a minus sign.
        {123456, "0.0E+00", "1.2E+05"},
        {123456, "0.0E-0", "1.2E5"},
        {0.5, "0.0E-0", "5.0E-1"},
    });
}

// The pattern has no influence here; a whole-number, an exponent and a decimal pattern all give
// way to the fixed words, and only infinity carries a sign.
TEST(FormatPattern, NonFiniteValues) {
    EXPECT_EQ(formatPattern(std::numeric_limits<double>::quiet_NaN(), "##0"), "NaN");
    EXPECT_EQ(formatPattern(std::numeric_limits<double>::infinity(), "#####E+###"), "Inf");
    EXPECT_EQ(formatPattern(-std::numeric_limits<double>::infinity(), "#0.00"), "-Inf");
}

// The two functions differ only on exact halves, such as 2.5 giving 2 or 3. The value
// 4503599627370497 is 2^52 + 1, where doubles have no fraction bits: adding 0.5 and taking the
// floor would give 4503599627370498, so the row catches that shortcut. The -0.4 row accepts either
// zero, since -0.0 equals 0.
TEST(Rounding, HalfEvenAndHalfAway) {
    struct Case {
        double value;
        double even;
        double away;
    };
    const Case cases[] = {
        {57.5, 58, 58},   {2.5, 2, 3},      {86.5, 86, 87},   {172.8, 173, 173}, {0.5, 0, 1},
        {1.5, 2, 2},      {-2.5, -2, -3},   {-3.5, -4, -4},   {2.4999, 2, 2},    {-0.4, 0, 0},
        {7, 7, 7},        {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.even) << c.value;
        EXPECT_EQ(roundHalfAway(c.value), c.away) << c.value;
    }
    // NaN compares unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
}

// The text holds just enough digits to identify the float, so 0.1f is "0.1" and not the longer
// decimal of its widened value. Plain layout covers 0.0001 and 1e14; 1e-5 and 1e15 switch to an
// exponent of at least two digits. Negative zero loses its sign.
TEST(ShortestFloatText, PlainAndExponentLayout) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {2.5f, "2.5"},          {0.02f, "0.02"},          {-0.5f, "-0.5"},
        {2500.0f, "2500"},      {1234567.0f, "1234567"},  {0.1f, "0.1"},
        {0.0f, "0"},            {-0.0f, "0"},             {16777216.0f, "16777216"},
        {1e14f, "100000000000000"},                       {1e15f, "1E+15"},
        {0.0001f, "0.0001"},    {1e-5f, "1E-05"},         {1.5e-7f, "1.5E-07"},
        {3.4028235e38f, "3.4028235E+38"},                 {-1.17549435e-38f, "-1.1754944E-38"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortestFloatText(c.value), c.expected) << c.value;
    EXPECT_EQ(shortestFloatText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(shortestFloatText(-std::numeric_limits<float>::infinity()), "-Inf");
}

// The walk starts at bit pattern 1, the smallest subnormal, and stops before 0x7F800000, which is
// infinity. That makes 28,688 patterns, each tried with both signs.
TEST(ShortestFloatText, ReadsBackToTheSameFloat) {
    // Walk the finite positive floats in coarse steps (both signs), covering
    // subnormals, the plain range and both exponent ranges.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00012345u) {
        for (const float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            const std::string text = shortestFloatText(value);
            const auto parsed = parseNumber(text);
            // ASSERT is needed because the next line dereferences the optional; it also ends the
            // test at the first bad value instead of reporting thousands.
            ASSERT_TRUE(parsed.has_value()) << text;
            ASSERT_EQ(static_cast<float>(*parsed), value) << text;
        }
    }
}

// The layout is chosen after rounding to 15 digits: 999999999999999.9 rounds up to
// 1000000000000000, which needs 16 digits, and so appears as "1E+15".
TEST(GeneralNumberText, FifteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e20, "1E+20"},
        {0, "0"},
        {-0.5, "-0.5"},
        {1234.5, "1234.5"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {999999999999999.9, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1e-300, "-1E-300"},
        {1.5e16, "1.5E+16"},
    };
    for (const auto& c : cases) EXPECT_EQ(generalNumberText(c.value), c.expected) << c.value;
    // These values read back exactly because each has at most 15 significant digits; 1.0 / 3 would
    // not. An empty optional compares unequal to a double, so a refused text fails the check
    // without being dereferenced.
    for (const double value : {0.1, 57.5, -1234.0625, 6.02214076e23, 1.602176634e-19, 299792458.0}) {
        EXPECT_EQ(parseNumber(generalNumberText(value)), value) << value;
    }
}

// Doubles keep 15 significant digits and singles 7, so 1234567 stays plain while 12345678 is
// rounded to "1.234568E+07". The zero before the point is dropped, also after a minus sign, but a
// value of zero keeps its "0".
TEST(CsvNumberText, NoLeadingZeroAndDigitLimits) {
    struct DoubleCase {
        double value;
        const char* expected;
    };
    const DoubleCase doubles[] = {
        {0.5, ".5"},          {-0.25, "-.25"},    {1.5e16, "1.5E+16"},
        {1e-5, "1E-05"},      {0.0001, ".0001"},  {123.456, "123.456"},
        {0, "0"},             {1e15, "1E+15"},    {123456789012345, "123456789012345"},
        {1.0 / 3, ".333333333333333"},
    };
    for (const auto& c : doubles) EXPECT_EQ(csvDoubleText(c.value), c.expected) << c.value;
    struct SingleCase {
        float value;
        const char* expected;
    };
    const SingleCase singles[] = {
        {656.28f, "656.28"}, {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
        {0.1f, ".1"},        {-0.0001f, "-.0001"},    {1.0f / 3, ".3333333"},
    };
    for (const auto& c : singles) EXPECT_EQ(csvSingleText(c.value), c.expected) << c.value;
}

// Spaces and tabs around the number are accepted, and a value too small for a double, such as
// 1e-400, becomes zero instead of being refused.
TEST(ParseNumber, AcceptsDecimalForms) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {" 5 ", 5},           {"-1.5e3", -1500},  {"+2", 2},        {".5", 0.5},
        {"5.", 5},            {"\t7\t", 7},       {"1E-3", 0.001},  {"0", 0},
        {"007.50", 7.5},      {"2.5E+2", 250},    {"1e-400", 0},    {"-0.000", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        const auto parsed = parseNumber(c.text);
        ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*parsed, c.expected) << '"' << c.text << '"';
    }
    // The sign survives underflow. EXPECT_EQ could not show this, because -0.0 and 0 compare
    // equal.
    EXPECT_TRUE(std::signbit(*parseNumber("-1e-999")));
}

// Overflow is refused, unlike underflow: "1e999" has no result while "1e-400" is zero. A leading
// newline is refused although a tab is accepted, and isNumeric has to agree with parseNumber on
// every row.
TEST(ParseNumber, RefusesEverythingElse) {
    const char* const refused[] = {
        "",    "   ",  "1,5", "1.2.3", "abc", "1e",   "0x10", "nan",  "inf", "1 2",    "+",
        "-",   ".",    "e5",  "1e+",   "--1", "+-1",  "- 5",  "5f",   "1 .5", "1e999", "1.5.",
        "1e5.", "Infinity", "1_000", "\n5",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(parseNumber(text).has_value()) << '"' << text << '"';
        EXPECT_FALSE(isNumeric(text)) << '"' << text << '"';
    }
}

// A global locale with a comma decimal point changes nothing.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, not the character '3', and means groups of three
    // digits. Code that followed this locale would write 1234.5 as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberTexts, IgnoreTheGlobalLocale) {
    // The new locale takes ownership of the facet and deletes it with its last user, so there is
    // no matching delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const std::string pattern = formatPattern(1234.5, "###0.00");
    const std::string general = generalNumberText(1234.5);
    const auto parsed = parseNumber("1234.5");
    const auto comma = parseNumber("1234,5");
    // Results are gathered first and checked only after the old locale is back, so failure
    // messages and later tests do not run under the comma locale.
    std::locale::global(previous);
    EXPECT_EQ(pattern, "1234.50");
    EXPECT_EQ(general, "1234.5");
    EXPECT_EQ(parsed, 1234.5);
    EXPECT_FALSE(comma.has_value());
}

}  // namespace
}  // namespace quorvix
