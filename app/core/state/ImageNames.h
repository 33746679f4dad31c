// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Names of the current image file, set by an open and by an image save.
#include <string>

namespace quorvix {

struct ImageNames {
    std::string folder;     // up to and including the last separator
    std::string fileName;   // after the last separator
    std::string extension;  // from the last "." in lower case, with the dot; the whole name without a dot
    std::string baseName;   // fileName without the extension's length
};

}  // namespace quorvix
