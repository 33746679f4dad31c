// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Opening an image with its input converter's own library, in this process: the bytes
// the converter would write into the temporary ZVQ file are decoded straight into the
// image store's spare array, with no process started and no file written and read
// back. For the tools that open many images (quorvix-batch); the desktop program keeps
// the external converters of openImage.
#include <string>

#include "Session.h"

namespace quorvix {

// openImage's result by the in-process route: the same image store, names, messages and
// calibration, and the same error file beside the image as the converter leaves (made
// before the input is read, kept with the converter's report when it fails). On failure
// the message has been shown and the session keeps the previous image and names. An
// extension whose converter has no library conversion here is opened by openImage.
bool openImageInProcess(Session& session, const std::string& path);

}  // namespace quorvix
