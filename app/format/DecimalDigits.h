// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Internal to the formatting unit: a finite value as a sign, a string of significant
// decimal digits and the position of the decimal point, with the rounding steps the
// texts need.
#include <string>

namespace quorvix::detail {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^pointPos. digits has no leading or
// trailing zeros; an empty digits string is zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int pointPos = 0;

    bool isZero() const { return digits.empty(); }
    // Decimal exponent of the first significant digit (1234 -> 3, 0.02 -> -2).
    int exponent() const { return pointPos - 1; }
};

// A finite double rounded to significantDigits (1 ... 17) significant digits,
// correctly rounded from its binary value.
DecimalDigits decimalDigits(double value, int significantDigits);
// A finite float rounded to significantDigits (1 ... 9) significant digits.
DecimalDigits decimalDigits(float value, int significantDigits);
// The shortest digits that read back to the same finite float.
DecimalDigits shortestDecimalDigits(float value);

// Keeps the first keep digits, rounding half away from zero on the first digit left
// out (keep may be 0 or negative: the value then rounds to 0 or to one unit at that
// position). A carry past the first digit moves the point.
void roundKeepingDigits(DecimalDigits& d, int keep);

// Text for NaN and the infinities, or empty for a finite value.
std::string nonFiniteText(double value);

}  // namespace quorvix::detail
