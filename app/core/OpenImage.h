// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Opening a BMP image: bmp2zvq converts it into the temporary ZVQ file, which is read
// into the image store and deleted; then the calibration beside the image is read.
#include <string>

#include "Session.h"
#include "ZvqHeader.h"

namespace quorvix {

// The whole open. On failure the message has been shown and the image store, the
// per-image names and everything else keep the previous image.
bool openImage(Session& session, const std::string& path);

// The first part of the open: checks the file and runs its input converter, which
// writes the image to zvqPath. On failure the message has been shown and zvqPath is
// removed. Leaves the session's image and names alone (tools that read the ZVQ file
// themselves use it, several at a time).
bool convertImageToZvq(Session& session, const std::string& path, const std::string& zvqPath);

// Reads a ZVQ file into the image store and deletes it (the part of the open after the
// converter). The header goes into locals first; the store changes only once the pixels
// have been read, the file closed and deleted. On failure the message has been shown,
// the store is untouched and the file is removed.
bool loadZvqFile(Session& session, const std::string& zvqPath);

// The parts of a load shared by every way the ZVQ bytes arrive. acceptZvqHeader: the
// header's checks (a parse error or a data type beyond 16 bits, an image beyond the
// store's limits), false after the message. installZvqImage: the pixels, already in the
// store's spare array of the header's kind, become the image. finishOpen: the steps
// after the load (masters noted as none, display header, SpecCal.txt beside the image).
bool acceptZvqHeader(Session& session, const zvq::HeaderParse& parse);
void installZvqImage(Session& session, const zvq::ZvqHeader& header);
void finishOpen(Session& session);

// Presets the display bitmap's info header for the current image size.
void presetDisplayHeader(Session& session);

}  // namespace quorvix
