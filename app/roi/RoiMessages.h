// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Every message text of the region, measurement and data-threshold routines, exactly as
// the user sees them (the misspellings are part of the texts).
#include <string_view>

namespace quorvix::roimsg {

// Coordinates dialog, in the order the Set check tests them.
inline constexpr std::string_view kRoi1MinXNotNumeric = "Region of Interest 1 - Bottom Left X is not numeric";
inline constexpr std::string_view kRoi1MinYNotNumeric = "Region of Interest 1 - Bottom Left Y is not numeric";
inline constexpr std::string_view kRoi1MaxXNotNumeric = "Region of Interest 1 - Top Right X is not numeric";
inline constexpr std::string_view kRoi1MaxYNotNumeric = "Region of Interest 1 - Top Right Y is not numeric";
inline constexpr std::string_view kRoi2MaxYNotNumeric = "Region of Interest 2 - Top Right Y is not numeric";
inline constexpr std::string_view kRoi1MinXRange = "Region of Interest 1 - Bottom Left X be between minimum and maximum";
inline constexpr std::string_view kRoi1MinYRange =
    "Region of Interest 1 - Bottom Left Y must be between minimum and maximum";
inline constexpr std::string_view kRoi1MaxXRange = "Region of Interest 1 - Top Right X must be between minimum and maximum";
inline constexpr std::string_view kRoi1MaxYRange = "Region of Interest 1 - Top Right Y must be between minimum and maximum";
inline constexpr std::string_view kRoi1XOrder = "Region of Interst 1 - Bottom Left X must be less than Top Right X";
inline constexpr std::string_view kRoi1YOrder = "Region of Interst 1 - Bottom Left Y must be less than Top Right Y";
inline constexpr std::string_view kRoi2MaxYRange = "Region of Interest 2 - Top Right Y be between minimum and maximum";
inline constexpr std::string_view kRoi2TooSmall = "Region of Interst 2 - Top Right Y is too small";
inline constexpr std::string_view kRoi2Overlap = "Regions of Interst 2 - must not overlap Regions of Interst 1";

// Data-thresholds dialog and the command that opens it.
inline constexpr std::string_view kLowerNotNumeric = "Error - Lower Threshold Value is not numeric";
inline constexpr std::string_view kUpperNotNumeric = "Error - Upper Threshold Value is not numeric";
inline constexpr std::string_view kLowerRange = "Error - Lower Threshold Value must be between minimum and maximum";
inline constexpr std::string_view kUpperRange = "Error - Upper Threshold Value must be between minimum and maximum";
inline constexpr std::string_view kLowerNotBelowUpper =
    "Error - The Lower Threshold Value is greater or equal to the Upper Threshold Value";
inline constexpr std::string_view kThresholdsMinMaxEqual = "Minimum and Maximum Equal - Thresholds cannot be set";

// Saving the ROI image (the converter's own messages come from the save routine).
inline constexpr std::string_view kRoiSaveBadExtension =
    "Error - output file does not have the extension .bmp, .fit, .fts .fits, or .pgm";
inline constexpr std::string_view kRoiSaveFailed = "Error - when writing image to output file";

}  // namespace quorvix::roimsg
