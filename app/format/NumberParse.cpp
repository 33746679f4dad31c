// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The numeric test of the dialogs and the calibration file: a strict, locale-free
// grammar checked by hand, the conversion done by std::from_chars.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "NumberFormat.h"

namespace quorvix {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t bodyStart = i;

    // Mantissa: digits with at most one point, at least one digit.
    std::size_t mantissaDigits = 0;
    std::size_t pointIndex = std::string_view::npos;
    std::size_t firstNonZero = std::string_view::npos;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (c != '0' && firstNonZero == std::string_view::npos) firstNonZero = i;
        } else if (c == '.' && pointIndex == std::string_view::npos) {
            pointIndex = i;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (pointIndex == std::string_view::npos) pointIndex = i;

    // Exponent: E or e, optional sign, at least one digit.
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) {
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentDigits == 0) return std::nullopt;
        if (exponentNegative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    if (firstNonZero == std::string_view::npos) return negative ? -0.0 : 0.0;

    // from_chars takes no "+" and is locale-free; the grammar is already checked.
    const std::string_view body = text.substr(bodyStart);
    double magnitude = 0.0;
    const auto result =
        std::from_chars(body.data(), body.data() + body.size(), magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double: zero. Too large: not a usable number.
        // Decimal exponent of the first nonzero digit as written, before the exponent part.
        const long long firstDigitPower = firstNonZero < pointIndex
                                              ? static_cast<long long>(pointIndex - firstNonZero) - 1
                                              : -static_cast<long long>(firstNonZero - pointIndex);
        if (firstDigitPower + exponent < 0) return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace quorvix
