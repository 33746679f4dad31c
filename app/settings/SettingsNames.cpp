// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SettingsNames.h"

namespace quorvix {

// Appends a fixed suffix to folder and base name as they stand; no path separator is inserted
// between.
std::string defaultDisplaySettingsName(const ImageNames& names) {
    return names.folder + names.baseName + "-Display.txt";
}

std::string defaultAnalysisSettingsName(const ImageNames& names) {
    return names.folder + names.baseName + "-Analysis.txt";
}

}  // namespace quorvix
