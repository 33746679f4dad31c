/*
 * Builds the error texts that the calibration code hands back inside a Refusal. Texts that carry a
 * value are functions returning a new string; fixed texts are string_view constants, which a
 * caller copies into a std::string where one is needed, as fitCalibration does. Limits and lamp
 * names are spelled out in the wording, so they must be changed together with the constants they
 * repeat.
 */
#pragma once
// The texts of the wavelength calibration: refusals of a fit, file and list errors.
#include <string>
#include <string_view>

namespace quorvix::calibration_messages {

inline std::string degreeOutOfRange(int degree) {
    return "Error - the degree of the calibration must be 1 to 4, not " + std::to_string(degree);
}
// A polynomial of degree N has N + 1 coefficients, so degree 3 with three lines reports that at
// least 4 are needed.
inline std::string tooFewLines(std::size_t lines, int degree) {
    return "Error - a calibration of degree " + std::to_string(degree) + " needs at least " +
           std::to_string(degree + 1) + " lines, there are " + std::to_string(lines);
}
// The column comes already formatted, so the caller chooses its decimals.
inline std::string repeatedColumn(std::string_view column) {
    return "Error - two lines are at the same column (" + std::string(column) + ")";
}
// Serves both for input pairs and for fitted coefficients that are no longer finite once rounded
// to float.
inline constexpr std::string_view kNotFinite = "Error - a column or wavelength is not a finite number";
inline constexpr std::string_view kNotMonotonic =
    "Error - the fitted wavelength does not rise or fall steadily across the image: check the assignments "
    "or use a lower degree";
inline std::string cannotWrite(std::string_view path) {
    return "Error - cannot write the calibration file (" + std::string(path) + ")";
}
inline std::string cannotReadLineList(std::string_view path) {
    return "Error - cannot read the line list (" + std::string(path) + ")";
}
// The line number is 1-based, as readLineList counts it.
inline std::string badLineListEntry(std::string_view path, std::size_t line) {
    return "Error - line " + std::to_string(line) + " of the line list (" + std::string(path) +
           ") is not WAVELENGTH,INTENSITY";
}
inline std::string unknownLamp(std::string_view name) {
    return "Error - unknown lamp \"" + std::string(name) +
           "\" (neon, argon, mercury, krypton, xenon, helium or hydrogen)";
}
inline constexpr std::string_view kNoAssignment =
    "Error - no lines of the lamp's list match the lines found in this range: check the lamp and the range";
inline constexpr std::string_view kNoLines = "Error - no lines were found in the spectrum";
inline constexpr std::string_view kAnalysisNotPerformed =
    "Error - all pixels of the region have the same value: no lamp lines to find";

}  // namespace quorvix::calibration_messages
