// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Where the program finds what the installation put beside it: the logo, the samples
// and the user guide. The installation keeps them in <prefix>/share/quorvixlite and
// <prefix>/share/doc/quorvixlite, the build tree the same way beside its bin folder,
// so one rule, relative to the program's own folder, serves both.
#include <string>

namespace quorvix {

struct InstalledFolders {
    std::string data;  // <prefix>/share/quorvixlite
    std::string doc;   // <prefix>/share/doc/quorvixlite
};

// The folders for a program in programFolder (<prefix>/bin/, with or without its
// trailing separator); both empty when the program's folder is unknown.
InstalledFolders installedFolders(const std::string& programFolder);

// The logo picture: "QuorvixLiteLogo.bmp" in the current folder when it is there (a
// logo of one's own wins), else the installed one, else the bare name (which shows
// nothing).
std::string logoPath(const std::string& dataFolder);

// The installed samples folder, empty when there is none.
std::string samplesFolder(const std::string& dataFolder);

// The installed user guide, empty when there is none.
std::string userGuidePath(const std::string& docFolder);

}  // namespace quorvix
