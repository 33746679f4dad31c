// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The messages of the settings files, exactly as the program shows them.
#include <string_view>

namespace quorvix::settings_messages {

inline constexpr std::string_view kReadInitialValues = "Error - when reading initial display settings filee";
inline constexpr std::string_view kWriteInitialValues = "Error - when writing initial display settings file";
inline constexpr std::string_view kReadDisplaySettings = "Error - wwhen reading display settings file";
inline constexpr std::string_view kWriteDisplaySettings = "Error - wwhen writing display settings file";
inline constexpr std::string_view kReadAnalysisSettings = "Error - wwhen reading analysis settings file";
inline constexpr std::string_view kWriteAnalysisSettings = "Error - wwhen writing analysis settings file";

// A settings save dialog returned a name with an extension other than ".txt".
inline constexpr std::string_view kSettingsNotTxt = "Error - output file does not have the extension .txt";

}  // namespace quorvix::settings_messages
