// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Every message the image core shows. The fixed texts are the program's own,
// misspellings included; the converter names are filled in by the functions below.
#include <string>
#include <string_view>
#include <vector>

namespace quorvix::msg {

// Opening an image.
inline constexpr std::string_view kInputBadExtension =
    "Error - input file does not have the extension .bmp, .fit, .fits, .fts, .tif, .tiff or .pgm";
inline constexpr std::string_view kInputNotRegularFile = "Error - input file is not a regular file";
inline constexpr std::string_view kCannotSetVariable = "Error - cannot Set Environment Variable";
inline constexpr std::string_view kOpenTempZvq = "Error - when opening temporary ZVQ file";
inline constexpr std::string_view kReadTempZvq = "Error - when reading image from temporary ZVQ input fil";
inline constexpr std::string_view kCloseTempZvq = "Error - when closing temporary ZVQ file";
inline constexpr std::string_view kDeleteTempZvq = "Error - when deleting temporary ZVQ file";
inline constexpr std::string_view kReadInputFile = "Error - when reading image from input file";
inline constexpr std::string_view kImageTooLarge =
    "Error - image is larger than 6144 x 4096 pixels and cannot be opened";

// Derived image values.
inline constexpr std::string_view kUnrecognizedDataType = "Error - unrecognized datatype";

// Saving images and pictures.
inline constexpr std::string_view kOutputNotBmp = "Error - output file does not have the extension .bmp";
inline constexpr std::string_view kOutputBadExtension =
    "Error - output file does not have the extension .bmp, .fit, .fts .fits, or .pgm";
inline constexpr std::string_view kWriteTempZvq = "Error - when writing image from temporary ZVQ file";
inline constexpr std::string_view kDeleteTempZvqOutput = "Error - when deleting temporary ZVQ output file";
inline constexpr std::string_view kWriteOutputFile = "Error - when writing image to output file";

// Spectral calibration file.
inline constexpr std::string_view kCalibrationCharacters =
    "Error - format error (unexpected character(s) in calibration file (SpecCal.txt)";
inline constexpr std::string_view kCalibrationCommas =
    "Error - format error (incorrect number of commas in calibration file (SpecCal.txt)";
inline constexpr std::string_view kCalibrationNotNumeric =
    "Error - format error (non numeric characters in calibration file (SpecCal.txt)";

// Temporary and per-user folders.
inline constexpr std::string_view kNoTempFolder = "Error - no usable temporary folder";
inline constexpr std::string_view kNotCreatedSuffix = " *not* created";

// A folder that could not be made: its path followed by " *not* created".
inline std::string notCreated(std::string_view folder) {
    std::string text(folder);
    text += kNotCreatedSuffix;
    return text;
}

inline std::string tempFolderRefused(std::string_view folder) {
    return "Error - temporary folder " + std::string(folder) +
           " is not a private folder of this user";
}

// Converter runs that end without a usable exit code.
inline std::string converterCannotRun(std::string_view name) {
    return "Error - cannot run converter " + std::string(name);
}
// A converter in none of the folders searched, which the message lists.
inline std::string converterNotFound(std::string_view name, const std::vector<std::string>& searched) {
    std::string text = converterCannotRun(name) + ": not found in ";
    if (searched.empty()) return text + "any folder (the program's own folder is unknown and PATH has no absolute entry)";
    for (std::size_t i = 0; i < searched.size(); ++i) text += (i == 0 ? "" : ", ") + searched[i];
    return text;
}
inline std::string converterAbnormalEnd(std::string_view name) {
    return "Error - converter " + std::string(name) + " ended abnormally";
}
inline std::string converterUnknownCode(std::string_view name, int code) {
    return "Error - converter " + std::string(name) + " returned the unknown exit code " + std::to_string(code);
}

}  // namespace quorvix::msg
