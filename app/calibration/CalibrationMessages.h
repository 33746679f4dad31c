// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The texts of the wavelength calibration: refusals of a fit, file and list errors.
#include <string>
#include <string_view>

namespace quorvix::calibration_messages {

inline std::string degreeOutOfRange(int degree) {
    return "Error - the degree of the calibration must be 1 to 4, not " + std::to_string(degree);
}
inline std::string tooFewLines(std::size_t lines, int degree) {
    return "Error - a calibration of degree " + std::to_string(degree) + " needs at least " +
           std::to_string(degree + 1) + " lines, there are " + std::to_string(lines);
}
inline std::string repeatedColumn(std::string_view column) {
    return "Error - two lines are at the same column (" + std::string(column) + ")";
}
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
inline std::string tooFewExplained(std::size_t explained, std::size_t strong, std::size_t needed) {
    return "Error - the lamp's lines explain only " + std::to_string(explained) + " of the " + std::to_string(strong) +
           " strongest lines found (" + std::to_string(needed) + " are needed): check the lamp and the range";
}
inline std::string rmsTooLarge(std::string_view rmsPixels, std::string_view limit) {
    return "Error - the lamp's lines fit the lines found with an RMS of " + std::string(rmsPixels) +
           " pixels (below " + std::string(limit) + " is needed): check the lamp and the range";
}
// Added to a refusal when the range was given from the higher wavelength to the lower.
inline constexpr std::string_view kFallingRange =
    " (a first wavelength above the last is read as wavelength falling from the first column to the last)";
inline constexpr std::string_view kNoLines = "Error - no lines were found in the spectrum";
inline constexpr std::string_view kAnalysisNotPerformed =
    "Error - all pixels of the region have the same value: no lamp lines to find";

inline constexpr std::string_view kChooseLamp = "Error - choose a lamp first";
inline constexpr std::string_view kBadRange =
    "Error - the approximate wavelengths at the first and last column must be two different numbers (nm)";
inline constexpr std::string_view kBadSigmas = "Error - the threshold must be a positive number of noise sigmas";
inline constexpr std::string_view kBadWavelength = "Error - a wavelength must be a positive number (nm), or empty";
inline constexpr std::string_view kNoLineChosen = "Error - choose a line in the table first";
inline std::string cannotReadPairs(std::string_view path) {
    return "Error - cannot read the pairs file (" + std::string(path) + ")";
}
inline std::string badPairsLine(std::string_view path, std::size_t line) {
    return "Error - line " + std::to_string(line) + " of " + std::string(path) + " is not COLUMN,WAVELENGTH";
}
inline std::string badPairsWavelength(std::string_view path, std::size_t line) {
    return "Error - line " + std::to_string(line) + " of " + std::string(path) +
           ": a wavelength must be a positive number (nm)";
}
inline std::string noLineNear(std::string_view column, std::string_view pixels, std::string_view path, std::size_t line) {
    return "Error - no line found within " + std::string(pixels) + " pixels of column " + std::string(column) +
           " (line " + std::to_string(line) + " of " + std::string(path) + ")";
}
inline std::string regionOutsideImage(std::string_view region, int width, int height) {
    return "Error - the region " + std::string(region) + " is not inside the image (" + std::to_string(width) + " x " +
           std::to_string(height) + ")";
}
inline std::string noPrivateFolder(std::string_view parent) {
    return "Error - cannot create a private folder in " + std::string(parent);
}

}  // namespace quorvix::calibration_messages
