// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorvix::detail {
namespace {

// Parses the text of std::to_chars in scientific form ("d.ddde+XX").
DecimalDigits fromScientific(std::string_view text, bool negative) {
    DecimalDigits d;
    d.negative = negative;
    const auto ePos = text.find('e');
    const std::string_view mantissa = text.substr(0, ePos);
    for (char c : mantissa) {
        if (c != '.') d.digits.push_back(c);
    }
    int exponent = 0;
    const std::string_view expText = text.substr(ePos + 1);
    const char* first = expText.data();
    // std::from_chars does not accept a leading '+'; without this step the exponent would stay 0.
    if (*first == '+') ++first;
    std::from_chars(first, expText.data() + expText.size(), exponent);
    // Scientific form has one digit before the point, while DecimalDigits puts the point before
    // the first digit, hence the 1. "1.2500e+02" gives digits "12500" and pointPos 3, then the
    // zeros are trimmed to "125": 0.125 * 10^3.
    d.pointPos = exponent + 1;
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d.digits.clear();
        d.pointPos = 0;
    } else {
        d.digits.erase(last + 1);
    }
    return d;
}

// The precision of to_chars counts digits after the point, so one is subtracted for the digit
// before it. signbit also reports -0.0, so a zero result can still have negative set.
template <typename T>
DecimalDigits scientificDigits(T value, int significantDigits) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significantDigits - 1);
    return fromScientific(std::string_view(buffer, result.ptr), std::signbit(value));
}

}  // namespace

DecimalDigits decimalDigits(double value, int significantDigits) {
    return scientificDigits(value, significantDigits);
}

DecimalDigits decimalDigits(float value, int significantDigits) {
    return scientificDigits(value, significantDigits);
}

// Must work on the float itself: 0.1f yields the single digit "1", whereas the same value widened
// to double would need many more digits to read back.
DecimalDigits shortestDecimalDigits(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    return fromScientific(std::string_view(buffer, result.ptr), std::signbit(value));
}

void roundKeepingDigits(DecimalDigits& d, int keep) {
    const int size = static_cast<int>(d.digits.size());
    if (keep >= size) return;
    // The first digit lies at least one place below the first one left out, so the value is under
    // a tenth of the unit and cannot round up.
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.erase(static_cast<std::size_t>(keep));
    if (roundUp) {
        // Carries through a run of nines. 9.996 is "9996" with pointPos 1; keeping 3 digits turns
        // "999" into "000", then a '1' goes in front and pointPos becomes 2, which is 10. With
        // keep 0 the loop is skipped and 0.7 becomes 1.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    // Restores the rule of no trailing zeros; pointPos counts from the left, so it stays valid.
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d.digits.clear();
        d.pointPos = 0;
    } else {
        d.digits.erase(last + 1);
    }
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    return {};
}

}  // namespace quorvix::detail
