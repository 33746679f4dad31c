#pragma once
// File names offered and accepted by the Display Settings and Analysis Settings
// "Save As..." commands.
#include <string>
#include <string_view>

#include "state/ImageNames.h"

namespace quorvix {

// ImageFolder + ImageBaseName + "-Display.txt" / "-Analysis.txt".
std::string defaultDisplaySettingsName(const ImageNames& names);
std::string defaultAnalysisSettingsName(const ImageNames& names);

// Whether a name chosen in a settings save dialog is written: the extension, taken
// from the last "." of the file name (the part after the last "/") in lower case, must
// be ".txt"; a file name without "." after its first character is written under that
// name. A name that is not
// accepted is ignored without a message.
bool settingsSaveNameAccepted(std::string_view path);

}  // namespace quorvix
