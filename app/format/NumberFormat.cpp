// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DecimalDigits.h"

namespace quorvix {
namespace {

using detail::DecimalDigits;

// The placeholders of a pattern, counted.
struct PatternShape {
    int wholePlaces = 0;   // "#" and "0" before the point
    int wholeZeros = 0;    // "0" before the point
    int fracPlaces = 0;    // "#" and "0" after the point
    int fracZeros = 0;     // "0" after the point
    bool hasExponent = false;
    char exponentLetter = 'E';
    // Set by "E+"; otherwise only a minus sign is written.
    bool exponentSignAlways = false;
    int exponentZeros = 0;
};

// "0.0###E+###" gives wholePlaces 1, wholeZeros 1, fracPlaces 4, fracZeros 1 and exponentZeros 0.
// A '#' in the exponent is not counted, as the exponent's digits are written in full anyway.
PatternShape parsePattern(std::string_view pattern) {
    PatternShape shape;
    enum class Section { Whole, Fraction, Exponent } section = Section::Whole;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (section != Section::Exponent && (c == 'E' || c == 'e')) {
            section = Section::Exponent;
            shape.hasExponent = true;
            shape.exponentLetter = c;
            if (i + 1 < pattern.size() && (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
                shape.exponentSignAlways = pattern[i + 1] == '+';
                ++i;
            }
        } else if (c == '.' && section == Section::Whole) {
            section = Section::Fraction;
        } else if (c == '#' || c == '0') {
            const bool zero = c == '0';
            switch (section) {
                case Section::Whole:
                    ++shape.wholePlaces;
                    shape.wholeZeros += zero;
                    break;
                case Section::Fraction:
                    ++shape.fracPlaces;
                    shape.fracZeros += zero;
                    break;
                case Section::Exponent:
                    shape.exponentZeros += zero;
                    break;
            }
        }
    }
    return shape;
}

// The index-th significant digit of d (0 = the first), '0' beyond the stored digits
// or before them.
char digitAt(const DecimalDigits& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

// Drops trailing '0's of fraction down to keep characters.
void trimFraction(std::string& fraction, int keep) {
    while (static_cast<int>(fraction.size()) > keep && fraction.back() == '0') fraction.pop_back();
}

// Only widens: a text already longer than width is returned whole, so digits are never cut off.
std::string padLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

// The lone "0" appears only when both parts are empty; 0.5 with "#.##" therefore reads ".5".
std::string joinNumber(bool negative, const std::string& whole, const std::string& fraction) {
    std::string text = negative ? "-" : "";
    text += whole.empty() && fraction.empty() ? "0" : whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string formatFixed(DecimalDigits d, const PatternShape& shape) {
    // pointPos digits stand before the point, so adding the decimals gives the count to keep. For
    // 0.004 with "#0.00" that is -2 + 2 = 0, and the '4' rounds down to zero.
    detail::roundKeepingDigits(d, d.pointPos + shape.fracPlaces);
    std::string whole;
    // Runs after the rounding because a carry may have moved the point: 9.996 with two decimals is
    // now "1" with pointPos 2, and digitAt supplies the missing zero of "10".
    for (int i = 0; i < d.pointPos; ++i) whole.push_back(digitAt(d, i));
    whole = padLeft(whole, shape.wholeZeros);
    std::string fraction;
    // For small values the index starts below 0, and digitAt's '0' then provides the zeros after
    // the point: 0.05 has pointPos -1, giving '0' and then '5'.
    for (int i = 0; i < shape.fracPlaces; ++i) fraction.push_back(digitAt(d, d.pointPos + i));
    trimFraction(fraction, shape.fracZeros);
    // The sign is tested on the rounded digits, so a negative value that rounds to zero loses it.
    return joinNumber(d.negative && !d.isZero(), whole, fraction);
}

std::string formatExponent(DecimalDigits d, const PatternShape& shape) {
    // At least one whole digit is needed to carry the mantissa, even if the pattern has none
    // before the point.
    const int wholePlaces = std::max(shape.wholePlaces, 1);
    const int significant = wholePlaces + shape.fracPlaces;
    // Rounding comes before the exponent is derived, since a carry raises pointPos. 99999.6 with
    // "0.0E+###" keeps two digits, becomes "1" with pointPos 6, and so gets exponent 6 - 1 = 5:
    // "1.0E+5".
    detail::roundKeepingDigits(d, significant);
    // value = d[0 .. wholePlaces) . d[wholePlaces ..) * 10^exponent
    int exponent = d.isZero() ? 0 : d.pointPos - wholePlaces;
    std::string whole;
    std::string fraction;
    // Zero gets just the minimum number of whole digits, so the loop below finds nothing to remove
    // and its exponent stays 0.
    if (d.isZero()) {
        whole.assign(static_cast<std::size_t>(std::max(shape.wholeZeros, 1)), '0');
        fraction.assign(static_cast<std::size_t>(shape.fracZeros), '0');
    } else {
        for (int i = 0; i < wholePlaces; ++i) whole.push_back(digitAt(d, i));
        for (int i = 0; i < shape.fracPlaces; ++i) fraction.push_back(digitAt(d, wholePlaces + i));
        trimFraction(fraction, shape.fracZeros);
    }
    // Each whole zero removed is a factor of ten moved into the exponent, valid only with no
    // fraction after it. 7 with "#####E+#" starts as "70000" with exponent -4 and ends as "7E+0".
    if (fraction.empty()) {
        const std::size_t keep = static_cast<std::size_t>(std::max(shape.wholeZeros, 1));
        while (whole.size() > keep && whole.back() == '0') {
            whole.pop_back();
            ++exponent;
        }
    }
    std::string text = joinNumber(d.negative && !d.isZero(), whole, fraction);
    text.push_back(shape.exponentLetter);
    if (exponent < 0) {
        text.push_back('-');
    } else if (shape.exponentSignAlways) {
        text.push_back('+');
    }
    // The sign is already written, so only the magnitude is padded, to one digit or more.
    text += padLeft(std::to_string(std::abs(exponent)), std::max(shape.exponentZeros, 1));
    return text;
}

}  // namespace

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // Large doubles have no fraction, so their difference is 0 and they return here. At a tie,
    // value / 2 ends in .25 or .75 and is never a tie itself: 2.5 gives 2 * round(1.25) = 2, and
    // 3.5 gives 2 * round(1.75) = 4.
    const double away = std::round(value);
    if (std::fabs(away - value) != 0.5) return away;
    // A tie: of the two neighbours, take the even one.
    return 2.0 * std::round(value / 2.0);
}

double roundHalfAway(double value) { return std::round(value); }

std::string formatPattern(double value, std::string_view pattern) {
    // Must come first, because the digit conversion below works for finite values only.
    if (!std::isfinite(value)) return detail::nonFiniteText(value);
    const PatternShape shape = parsePattern(pattern);
    const DecimalDigits d = detail::decimalDigits(value, 15);
    return shape.hasExponent ? formatExponent(d, shape) : formatFixed(d, shape);
}

}  // namespace quorvix
