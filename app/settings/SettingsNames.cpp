#include "SettingsNames.h"

#include <algorithm>
#include <cctype>

namespace quorvix {

std::string defaultDisplaySettingsName(const ImageNames& names) {
    return names.folder + names.baseName + "-Display.txt";
}

std::string defaultAnalysisSettingsName(const ImageNames& names) {
    return names.folder + names.baseName + "-Analysis.txt";
}

bool settingsSaveNameAccepted(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = fileName.find_last_of('.');
    // A leading dot starts the name itself (".bmp" is a name without extension).
    if (dot == std::string_view::npos || dot == 0) return true;
    std::string extension(fileName.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".txt";
}

}  // namespace quorvix
