// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Opening an image with its input converter's own library, in this process: the bytes
// the converter would write into the temporary ZVQ file are decoded straight into the
// image store's spare array, with no process started and no file written and read
// back. For the tools that open many images (quorvix-batch); the desktop program keeps
// the external converters of openImage.
#include <cstdint>
#include <string>

#include "state/PixelVector.h"
#include "Session.h"
#include "ZvqHeader.h"

namespace quorvix {

// openImage's result by the in-process route: the same image store, names, messages and
// calibration, and the same error file beside the image as the converter leaves (made
// before the input is read, kept with the converter's report when it fails). On failure
// the message has been shown and the session keeps the previous image and names. An
// extension whose converter has no library conversion here is opened by openImage.
bool openImageInProcess(Session& session, const std::string& path);

// The ZVQ file the image's input converter would write, made in memory by its library:
// parse holds the 256-byte header as parsed (not yet checked), words the pixel block as
// the file holds it (little-endian words; whole words only). words keeps its capacity
// from call to call, so a caller converting many frames reuses one block. The checks,
// error file and messages are the converter's; false after the message.
bool convertImageToZvqInMemory(Session& session, const std::string& path, PixelVector<std::int32_t>& words,
                               zvq::HeaderParse& parse);

}  // namespace quorvix
