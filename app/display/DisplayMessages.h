// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Error texts of the display subsystem.
#include <string_view>

namespace quorvix::display_messages {

inline constexpr std::string_view kBitmapOpen = "Error - when opening temporary Bmp file";
inline constexpr std::string_view kBitmapFileHeader = "Error - when writing file header to temporary Bmp file";
inline constexpr std::string_view kBitmapInfoHeader = "Error - when writing info header to temporary Bmp file";
inline constexpr std::string_view kBitmapImage = "Error - when writing image to temporary Bmp file";
inline constexpr std::string_view kBitmapClose = "Error - when closing temporary Bmp file";

// The display-threshold dialogs and the two commands that open the dialogs of the
// current image ("O.00" with a capital O is part of the text).
inline constexpr std::string_view kThresholdsMinMaxEqual = "Minimum and Maximum Equal - Thresholds cannot be set";
inline constexpr std::string_view kLowerNotNumeric = "Error - Lower Threshold Value is not numeric";
inline constexpr std::string_view kUpperNotNumeric = "Error - Upper Threshold Value is not numeric";
inline constexpr std::string_view kPerCentSum =
    "Error - The sum of the Lower and Upper Threshold Values must be less than 100.00";
inline constexpr std::string_view kLowerPerCentRange = "Error - Lower Threshold Value must be between 0.00 and 99.99";
inline constexpr std::string_view kUpperPerCentRange = "Error - Upper Threshold Value must be between O.00 and 99.99";
inline constexpr std::string_view kLowerRange = "Error - Lower Threshold Value must be between minimum and maximum";
inline constexpr std::string_view kUpperRange = "Error - Upper Threshold Value must be between minimum and maximum";
inline constexpr std::string_view kLowerAboveUpper =
    "Error - The Lower Threshold Value is greater than the Upper Threshold Value";

}  // namespace quorvix::display_messages
