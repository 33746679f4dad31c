// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Taking an image path apart into the per-image names, and the files named after them.
#include <string>
#include <string_view>

#include "state/ImageNames.h"

namespace quorvix {

inline constexpr char kPathSeparator = '/';

// folder: up to and including the last separator; fileName: the rest; extension:
// from the last "." of fileName, lower case, with the dot (the whole fileName when it
// has no "."); baseName: fileName without the extension's length.
ImageNames splitImagePath(std::string_view path);

// The extension of a path as splitImagePath takes it.
std::string lowerCaseExtension(std::string_view path);

// folder + baseName + "_error.txt": where a converter writes its message.
std::string errorFilePath(const ImageNames& names);

// folder + "SpecCal.txt".
std::string calibrationFilePath(const ImageNames& names);

}  // namespace quorvix
