// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ImagePath.h"

namespace quorvix {

// Cuts a path after its last separator and the file name at its last dot; the other functions
// build on these parts. The folder is empty or keeps its separator, so a sibling's name can be
// appended directly.
ImageNames splitImagePath(std::string_view path) {
    ImageNames names;
    auto slash = path.rfind(kPathSeparator);
    std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    names.folder = std::string(path.substr(0, nameStart));
    names.fileName = std::string(path.substr(nameStart));
    auto dot = names.fileName.rfind('.');
    // Without a dot the whole name counts as extension: "README" gives "readme" and an empty
    // baseName.
    names.extension = dot == std::string::npos ? names.fileName : names.fileName.substr(dot);
    for (char& c : names.extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Lowercasing kept the length, so the sizes still match.
    names.baseName = names.fileName.substr(0, names.fileName.size() - names.extension.size());
    return names;
}

std::string lowerCaseExtension(std::string_view path) { return splitImagePath(path).extension; }

std::string errorFilePath(const ImageNames& names) { return names.folder + names.baseName + "_error.txt"; }

std::string calibrationFilePath(const ImageNames& names) { return names.folder + "SpecCal.txt"; }

}  // namespace quorvix
