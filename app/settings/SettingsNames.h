// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// File names offered and accepted by the Display Settings and Analysis Settings
// "Save As..." commands.
#include <string>
#include <string_view>

#include "SaveName.h"
#include "SettingsMessages.h"
#include "state/ImageNames.h"

namespace quorvix {

// ImageFolder + ImageBaseName + "-Display.txt" / "-Analysis.txt".
std::string defaultDisplaySettingsName(const ImageNames& names);
std::string defaultAnalysisSettingsName(const ImageNames& names);

inline constexpr std::string_view kSettingsExtensions[] = {".txt"};
// The settings saves write text files: ".txt" is added to a name without an extension.
inline constexpr SaveNameRule kSettingsSaveRule{".txt", kSettingsExtensions, settings_messages::kSettingsNotTxt};

}  // namespace quorvix
