#include "SaveNames.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ImagePath.h"

namespace quorvix {

std::optional<std::string> fileNameExtension(std::string_view path) {
    const auto separator = path.find_last_of(kPathSeparator);
    const std::string_view file = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = file.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string extension(file.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isAcceptedSaveExtension(std::string_view lowerCaseExtension) {
    constexpr std::array<std::string_view, 5> kAccepted = {".bmp", ".fit", ".fts", ".fits", ".pgm"};
    return std::find(kAccepted.begin(), kAccepted.end(), lowerCaseExtension) != kAccepted.end();
}

bool imageSaveNameAccepted(std::string_view path) {
    const auto extension = fileNameExtension(path);
    return extension && isAcceptedSaveExtension(*extension);
}

bool displaySaveNameAccepted(std::string_view path) {
    const auto extension = fileNameExtension(path);
    return !extension || isAcceptedSaveExtension(*extension);
}

bool plotSaveNameAccepted(std::string_view path) {
    const auto extension = fileNameExtension(path);
    return !extension || *extension == ".bmp";
}

std::string defaultImageSaveName(const ImageNames& names) { return names.folder + names.baseName; }

std::string defaultDisplaySaveName(const ImageNames& names) { return names.folder + names.baseName + "-Image"; }

std::string defaultRoiImageSaveName(const ImageNames& names) { return names.folder + names.baseName + "-RoI"; }

std::string defaultRoiDisplaySaveName(const ImageNames& names) {
    return names.folder + names.baseName + "-RoI-Image";
}

}  // namespace quorvix
