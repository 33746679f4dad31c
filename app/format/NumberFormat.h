// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The program's number texts: the number-pattern notation ("##0", "#0.000",
// "0.0###E+###", ...), the rounding helpers, the shortest single-precision text,
// the general 15-digit text, the texts of the CSV value files and the numeric test
// used by the dialogs.
//
// Everything here is locale-independent: "." is always the decimal point.
//
// Decimal digits. Every text is built from the value's decimal digits, taken with at
// most 15 significant digits (correctly rounded from the binary value), so a double
// holding 2.675 is treated as the decimal 2.675 that the user typed and that
// generalNumberText shows, not as its binary neighbour 2.67499999999999982...
// Pattern rounding then works on those digits: formatPattern(2.675, "#0.00") is
// "2.68" and formatPattern(1.005, "#0.00") is "1.01". A float passed in is widened
// to double first, so its exact binary value counts (2.675f is 2.67499995...,
// shown as "2.67").
//
// Values that are not finite are shown as "NaN", "Inf" and "-Inf" by every text
// function; parseNumber does not accept these texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvix {

// Nearest integer, ties to the even neighbour (57.5 -> 58, 86.5 -> 86, 2.5 -> 2,
// -2.5 -> -2). Independent of the floating-point rounding mode. NaN and infinities
// are returned unchanged.
double roundHalfEven(double value);
// Nearest integer, ties away from zero (0.5 -> 1, -2.5 -> -3).
double roundHalfAway(double value);

// value formatted with a number pattern.
//
// Fixed patterns ("##0", "###0.00", "##0.0#", "0.0###", ...):
//  - "0" is a digit that is always shown, "#" a digit left out when it would be a
//    leading or trailing zero, "." the decimal point.
//  - The value is rounded to as many decimals as the pattern has placeholders after
//    the point, halves away from zero; trailing fraction zeros are then dropped down
//    to the number of "0"s after the point. No fraction digits left: no point.
//  - The whole part is always shown in full; the "0"s before the point only set its
//    minimum number of digits (so "##0" shows 0.3 as "0" and 1234 as "1234"). When
//    neither whole nor fraction digits are left (only possible with "#.##"-style
//    patterns and a zero result) the text is "0".
//  - No digit grouping. A negative value gets a leading "-", unless it rounds to zero
//    in the digits shown: -0.001 with "#0.00" is "0.00", never "-0.00".
//
// Exponent patterns ("0.0###E+###", "0.0E+###", "#####E+#", "#####E+###"): the
// part before "E" is the mantissa pattern with I placeholders before the point (I0 of
// them "0") and F after it (F0 of them "0"); the part after "E+" gives the exponent.
//  - The value is rounded to I + F significant digits (halves away from zero) and
//    the point is placed after the first I of them; the exponent makes up the rest.
//  - Trailing fraction zeros are dropped down to F0 digits (as above). When no
//    fraction digit remains, trailing zeros of the whole mantissa beyond max(I0, 1)
//    digits are moved into the exponent, because a "#" never shows a trailing zero.
//  - "E", then the exponent's sign (always shown after "E+", only "-" after "E-"),
//    then its digits without leading zeros, at least one digit (more when the
//    exponent part has several "0"s).
//  So "0.0###E+###" shows 123456 as "1.2346E+5" and 100000 as "1.0E+5";
//  "0.0E+###" shows 0.5 as "5.0E-1"; "#####E+#" shows 123456 as "12346E+1",
//  100000 as "1E+5" and 7 as "7E+0"; "#####E+###" shows 0.00012345 as "12345E-8".
//  Zero has exponent 0: "0E+0" with "#####E+#", "0.0E+0" with "0.0###E+###".
//  A negative value that rounds to zero is shown as zero, without "-".
//
// Characters other than "#", "0", ".", and "E"/"e" followed by "+" or "-" are not
// part of the notation and are ignored.
std::string formatPattern(double value, std::string_view pattern);

// Shortest decimal text that reads back to the same single-precision value
// (2.5 -> "2.5", 0.02f -> "0.02", -0.5 -> "-0.5", 2500 -> "2500", 1234567 ->
// "1234567", 0.1f -> "0.1"). Layout as generalNumberText.
std::string shortestFloatText(float value);

// General number-to-text conversion: the value rounded to at most 15 significant
// digits, trailing zeros dropped (0.1 + 0.2 -> "0.3", 1.0 / 3 ->
// "0.333333333333333").
//
// Layout shared with shortestFloatText: with e the decimal exponent of the first
// significant digit (after rounding), plain decimal notation when -5 < e < 15, i.e.
// 1E-4 <= |v| < 1E+15, with a "0" before the point below 1 ("0.02", "-0.5"), and
// no trailing point; otherwise exponent notation: the digits as d[.ddd], "E", the
// exponent's sign, and at least two exponent digits ("1E+20", "1.5E-07",
// "-2.5E+123"). Zero (also -0) is "0".
std::string generalNumberText(double value);

// Texts of real numbers in the CSV value files: at most 15 (csvDoubleText) or 7
// (csvSingleText) significant digits, trailing zeros dropped; plain notation when
// the decimal exponent e satisfies -5 < e < 15 (doubles) or -5 < e < 7 (singles),
// exponent notation otherwise as above ("1.5E+16", "1E-05"); a value below 1 in
// magnitude has no "0" before the point (".5", "-.25"). Zero is "0".
std::string csvDoubleText(double value);
std::string csvSingleText(float value);

// The dialogs' numeric test and conversion. Accepted: optional surrounding blanks
// (spaces and tabs), an optional "+" or "-", digits with at most one "." as the
// decimal point and at least one digit ("5", ".5", "5." all count), then optionally
// "E" or "e", an optional sign and at least one digit. Nothing else: no grouping
// characters, no hexadecimal, no "inf"/"nan", no blanks inside, no empty text.
// A value too large for a double is refused; one too small becomes zero (with its
// sign). Independent of the locale.
std::optional<double> parseNumber(std::string_view text);
inline bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

}  // namespace quorvix
