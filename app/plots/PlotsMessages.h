// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Every message the plot engine shows, in one place.
#include <string_view>

namespace quorvix::plots_messages {

inline constexpr std::string_view kWavelengthRevertsToPixels =
    "Unable to display wave length values reverting to pixels";
inline constexpr std::string_view kAnalysisNotPerformed =
    "Minimum and Maximum Equal - Analysis Not Performed";

inline constexpr std::string_view kLowerLimitNotNumeric = "Error - Lower Limit Value is not numeric";
inline constexpr std::string_view kUpperLimitNotNumeric = "Error - Upper Limit Value is not numeric";
inline constexpr std::string_view kLowerLimitNotBelowUpper =
    "Error - The Lower Limit Value is greater or equal to the Upper Limit Value";

inline constexpr std::string_view kCsvInvalidFileHandle =
    "Error - INVALID_FILE_HANDLE when writing CSV data to file";
// A write that fails after the file was opened (disk full, device error).
inline constexpr std::string_view kCsvWriteFailed = "Error - could not write CSV data to file";
// Save As Values with a name whose extension is not ".csv".
inline constexpr std::string_view kCsvBadExtension = "Error - output file does not have the extension .csv";

}  // namespace quorvix::plots_messages
