// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Saving the image store as a BMP through zvq2bmp, and the converter half of saving
// a window's picture as FITS or PGM.
#include <string>

#include "Session.h"

namespace quorvix {

// Makes path's names the current per-image names, refuses any extension but ".bmp",
// then writes the store through the temporary ZVQ file and zvq2bmp. The store is not
// changed; the names stay switched even when the save fails.
bool saveImage(Session& session, const std::string& path);

// For a picture that the window has already written as a BMP under path: ".bmp" is
// done; ".fit", ".fts", ".fits" and ".pgm" are converted in place by bmp2zvq and then
// zvq2fit or zvq2pgm; any other extension shows a message and leaves the BMP under
// path. The per-image names are not changed; the error file is the current image's.
bool savePictureConverted(Session& session, const std::string& path);

}  // namespace quorvix
