#pragma once
// The program's number texts: the number-pattern notation ("##0", "#0.000",
// "0.0###E+###", ...), the rounding helpers, the shortest single-precision text,
// the general 15-digit text and the numeric test used by the dialogs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvix {

// Nearest integer, ties to the even neighbour (57.5 -> 58, 86.5 -> 86, 2.5 -> 2).
double roundHalfEven(double value);
// Nearest integer, ties away from zero (the patterns' rounding).
double roundHalfAway(double value);

// value formatted with a pattern: "#" optional digit, "0" digit always shown, "."
// decimal point, "E+" exponent with its sign always shown. Halves round away from
// zero; the whole part is shown in full; no grouping; "-" for negative values.
std::string formatPattern(double value, std::string_view pattern);

// Shortest decimal text that reads back to the same single-precision value.
std::string shortestFloatText(float value);

// General number-to-text conversion: shortest decimal form with at most 15
// significant digits.
std::string generalNumberText(double value);

// The dialogs' numeric test and conversion: optional surrounding blanks, optional
// sign, digits with "." as the decimal point, optional exponent. Nothing else.
std::optional<double> parseNumber(std::string_view text);
inline bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

}  // namespace quorvix
