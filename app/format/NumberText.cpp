// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The general texts of numbers: shortest single-precision text, the 15-digit text
// and the texts of the CSV value files.
#include <cmath>
#include <cstdlib>

#include "DecimalDigits.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

using detail::DecimalDigits;

// Plain notation when -5 < exponent < plainBelow, else d[.ddd]E+XX with at least two
// exponent digits. leadingZero puts a "0" before the point of a value below 1.
std::string layoutGeneral(const DecimalDigits& d, int plainBelow, bool leadingZero) {
    if (d.isZero()) return "0";
    std::string text = d.negative ? "-" : "";
    const int exponent = d.exponent();
    const int size = static_cast<int>(d.digits.size());
    if (exponent > -5 && exponent < plainBelow) {
        if (d.pointPos <= 0) {
            if (leadingZero) text += '0';
            text += '.';
            text.append(static_cast<std::size_t>(-d.pointPos), '0');
            text += d.digits;
        } else if (d.pointPos >= size) {
            text += d.digits;
            text.append(static_cast<std::size_t>(d.pointPos - size), '0');
        } else {
            text += d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
            text += '.';
            text += d.digits.substr(static_cast<std::size_t>(d.pointPos));
        }
        return text;
    }
    text += d.digits[0];
    if (size > 1) {
        text += '.';
        text += d.digits.substr(1);
    }
    text += exponent < 0 ? "E-" : "E+";
    const std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2) text += '0';
    text += digits;
    return text;
}

constexpr int kPlainBelowExponent = 15;

}  // namespace

std::string shortestFloatText(float value) {
    if (!std::isfinite(value)) return detail::nonFiniteText(value);
    return layoutGeneral(detail::shortestDecimalDigits(value), kPlainBelowExponent, true);
}

std::string generalNumberText(double value) {
    if (!std::isfinite(value)) return detail::nonFiniteText(value);
    return layoutGeneral(detail::decimalDigits(value, 15), kPlainBelowExponent, true);
}

std::string csvDoubleText(double value) {
    if (!std::isfinite(value)) return detail::nonFiniteText(value);
    return layoutGeneral(detail::decimalDigits(value, 15), 15, false);
}

std::string csvSingleText(float value) {
    if (!std::isfinite(value)) return detail::nonFiniteText(value);
    return layoutGeneral(detail::decimalDigits(value, 7), 7, false);
}

}  // namespace quorvix
